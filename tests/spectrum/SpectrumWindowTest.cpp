/*
 * Runs the spectrum window inside the whole application, with fake audio, dialogs and settings
 * store, and checks that stored values, controls, analyser settings, readouts and exported files
 * agree. A test fills the store if it needs to, starts the fixture, opens the window, and then
 * either pumps buffers into a fake input queue by hand or lets the generator play into a loopback.
 * Changes that hang on a timer or a repaint arrive only while events run, so those tests wait with
 * RunEventsUntil. Saving is checked by ending the run with Restart() or Quit() and reading the
 * store.
 */
#include "AppTestSupport.h"
#include "RunEventsUntil.h"

#include "generator/WindowControl.h"
#include "generator/WindowView.h"
#include "spectrum/SpectrumController.h"
#include "spectrum/SpectrumPeak.h"
#include "spectrum/SpectrumView.h"
#include "support/FakeAudioServices.h"
#include "support/ImageDifference.h"
#include "ui/FieldValue.h"
#include "ui/PainterDrawingSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The window belongs to the current run of the application. After Restart() the tests call this
// again instead of going on with the old reference.
SpectrumController& OpenSpectrum(AppFixture& fixture)
{
    return fixture.Open<SpectrumController>("spectrum");
}

// What the live tests wait for a transform or a repaint.
constexpr int kPatienceMilliseconds = 10'000;

// A later run: some generator channel is stored, so the first-run values are not written.
constexpr std::pair<const char*, const char*> kUsedStore{"Freq0", "1000"};

// The defaults are what a used store without any spectrum key loads, so a case names just the
// fields that differ. The popup item and the value behind it are separate fields because they can
// part: a stored window index of 12 leaves the popup on item 0 while the analyser's type is 12.
struct Loaded {
    double startHz = 0;
    double endHz = 5000;
    int numAvg = 1;
    bool fill = false;
    bool log = false;
    bool grid = false;
    int gridSlider = 1000;
    float labelGrey = 1.0f;
    int fftSizeItem = 0;
    double fftSize = 64;
    int windowItem = 0;
    WindowType windowType = kWindowRectangular;
    int gainSlider = 0;
    int channelItem = 0;
};

// A case meant as a later run has to list kUsedStore itself; nothing adds it.
struct LoadCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> store; // none at all: a first run
    Loaded expected;
};

// GoogleTest finds this function by its name and parameter types when it prints a parameter.
// Without it, a failure would show the struct as raw bytes.
void PrintTo(const LoadCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class SpectrumLoadTest : public testing::TestWithParam<LoadCase> {};

// Follows the stored values to the three places they must reach: the analyser's settings, the
// controls, and the volume set on the fake audio device.
TEST_P(SpectrumLoadTest, LoadsTheStoredKeysByTheLoadRules)
{
    const LoadCase& entry = GetParam();
    AppFixture fixture;
    // The store has to be filled before Start(), since the application decides from it whether
    // this is a first run.
    for (const auto& [key, value] : entry.store)
        fixture.Store(QLatin1String(key), QLatin1String(value));
    fixture.Start();
    SpectrumController& window = OpenSpectrum(fixture);
    const Loaded& expected = entry.expected;
    const SpectrumSettings& settings = window.analyser().settings;

    EXPECT_EQ(settings.startHz, expected.startHz);
    EXPECT_EQ(settings.endHz, expected.endHz);
    EXPECT_EQ(settings.numAvg, expected.numAvg);
    EXPECT_EQ(settings.fillMode, expected.fill);
    EXPECT_EQ(settings.logMode, expected.log);
    EXPECT_EQ(settings.gridMode, expected.grid);
    EXPECT_EQ(settings.labelGrey, expected.labelGrey);
    EXPECT_EQ(settings.fftSize, expected.fftSize);
    EXPECT_EQ(settings.windowType, expected.windowType);

    // Compared as numbers, so that the cases need not spell out how a frequency is written in the
    // field.
    EXPECT_EQ(FieldDoubleValue(window.ui.startFreqText->text()), expected.startHz);
    EXPECT_EQ(FieldDoubleValue(window.ui.endFreqText->text()), expected.endHz);
    EXPECT_EQ(window.ui.numAvgText->text(), QString::number(expected.numAvg));
    EXPECT_EQ(window.ui.fillCheckbox->isChecked(), expected.fill);
    EXPECT_EQ(window.ui.logCheckbox->isChecked(), expected.log);
    EXPECT_EQ(window.ui.gridCheckbox->isChecked(), expected.grid);
    EXPECT_EQ(window.ui.gridSlider->value(), expected.gridSlider);
    // Item i stands for 64 · 2^i points: item 0 is 64, item 3 is 512, item 8 is 16384 and the
    // last, item 11, is 131072.
    EXPECT_EQ(window.ui.fftSizePopup->count(), 12);
    EXPECT_EQ(window.ui.fftSizePopup->currentIndex(), expected.fftSizeItem);
    EXPECT_EQ(window.ui.fftSizePopup->currentText(), QString::number(expected.fftSize));
    EXPECT_EQ(window.ui.windowPopup->count(), 10);
    EXPECT_EQ(window.ui.windowPopup->currentIndex(), expected.windowItem);
    EXPECT_EQ(window.ui.channelPopup->count(), 3);
    EXPECT_EQ(window.ui.channelPopup->currentIndex(), expected.channelItem);
    // The numbers of the channel enum are the popup's indices, so one expected value serves both.
    EXPECT_EQ(int(window.analyser().channels.load()), expected.channelItem);
    EXPECT_EQ(window.ui.inputPanel->soundInputVolume2->value(), expected.gainSlider);
    // The slider counts thousandths: a stored 700.9 loses its fraction, the slider stands at 700
    // and the device gets 0.7.
    EXPECT_EQ(fixture.audio().volumes[std::pair(2u, 1u)], float(expected.gainSlider * 0.001)); // applied to the microphone
}

// Values out of range are treated in different ways. The number of averages goes to the nearest
// limit, 0 to 1 and 250 to 100, and an FFT size index goes to the nearest item, 15 to 11 and −2 to
// 0. A brightness outside its range falls back to 1000 from either side, so −3 does not become 0.
// An end frequency of 0 loads as 5000. The designated initializers have to keep the order of
// Loaded's members.
INSTANTIATE_TEST_SUITE_P(
    Stores, SpectrumLoadTest,
    testing::Values(
        LoadCase{"FirstOpeningAfterAFirstRun", {},
                 {.endHz = 20000, .grid = true, .fftSizeItem = 8, .fftSize = 16384, .windowItem = 1,
                  .windowType = kWindowHann}},
        LoadCase{"EmptyStore", {kUsedStore}, {}},
        LoadCase{"NumAvg0", {kUsedStore, {"spectrumNumAvg", "0"}}, {.numAvg = 1}},
        LoadCase{"NumAvg250", {kUsedStore, {"spectrumNumAvg", "250"}}, {.numAvg = 100}},
        LoadCase{"Brightness1500", {kUsedStore, {"gridBrightness", "1500"}}, {}},
        LoadCase{"BrightnessMinus3", {kUsedStore, {"gridBrightness", "-3"}}, {}},
        LoadCase{"Brightness400", {kUsedStore, {"gridBrightness", "400"}}, {.gridSlider = 400, .labelGrey = 0.4f}},
        LoadCase{"EndZeroStartZero",
                 {kUsedStore, {"spectrumStartFreq", "0"}, {"spectrumEndFreq", "0"}}, {.startHz = 0, .endHz = 5000}},
        // NaN is no frequency: each loads as its first-run value.
        LoadCase{"NotANumber",
                 {kUsedStore, {"spectrumStartFreq", "nan"}, {"spectrumEndFreq", "-nan"}}, {.startHz = 0, .endHz = 20000}},
        LoadCase{"AsStored",
                 {kUsedStore, {"spectrumStartFreq", "-12.5"}, {"spectrumEndFreq", "30000"},
                  {"spectrumFillCheckbox", "1"}, {"spectrumLogCheckbox", "1"}, {"spectrumGridCheckbox", "1"},
                  {"SPECTRUM_fftSizePopup", "3"}, {"SPECTRUM_windowPopup", "9"},
                  {"SPECTRUM_soundInputVolume", "700.9"}},
                 {.startHz = -12.5, .endHz = 30000, .fill = true, .log = true, .grid = true, .fftSizeItem = 3,
                  .fftSize = 512, .windowItem = 9, .windowType = kWindowFlatTop, .gainSlider = 700}},
        // Popup indices that name no item: the popups show what the analyser runs.
        LoadCase{"FftSizeIndexAbove", {kUsedStore, {"SPECTRUM_fftSizePopup", "15"}},
                 {.fftSizeItem = 11, .fftSize = 131072}},
        LoadCase{"FftSizeIndexBelow", {kUsedStore, {"SPECTRUM_fftSizePopup", "-2"}}, {}},
        LoadCase{"WindowIndexAbove", {kUsedStore, {"SPECTRUM_windowPopup", "12"}}, {.windowType = 12}},
        LoadCase{"ChannelRight", {kUsedStore, {"SPECTRUM_channelPopup", "2"}}, {.channelItem = 2}},
        // A channel index that names no item: left and right added, as when nothing is stored.
        LoadCase{"ChannelIndexAbove", {kUsedStore, {"SPECTRUM_channelPopup", "3"}}, {}},
        LoadCase{"ChannelIndexBelow", {kUsedStore, {"SPECTRUM_channelPopup", "-1"}}, {}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Goes through the controls in one run, checks the setting behind each at once, then ends the run
// and checks both the stored text and what a second window loads from it.
TEST(SpectrumWindowTest, EveryControlWritesTheSettingsAndTheNextRunFindsThemAgain)
{
    AppFixture fixture;
    fixture.Start();
    SpectrumController& window = OpenSpectrum(fixture);
    const SpectrumSettings& settings = window.analyser().settings;
    LogCapture log;

    // The fields follow every keystroke, without Return.
    for (const char* typed : {"1", "12", "123"}) {
        // setText() emits textChanged just as typing does, so the three texts stand for three
        // keystrokes, and the setting must have followed after each.
        window.ui.startFreqText->setText(QLatin1String(typed));
        EXPECT_EQ(settings.startHz, QByteArray(typed).toDouble());
    }
    EXPECT_TRUE(log.Contains("startFreqTextChanged 123"));
    window.ui.endFreqText->setText(QStringLiteral("9999.75"));
    EXPECT_EQ(settings.endHz, 9999.75);
    EXPECT_TRUE(log.Contains("endFreqTextChanged 9999"));
    window.ui.numAvgText->setText(QStringLiteral("250"));
    EXPECT_EQ(settings.numAvg, 250); // not limited while typing
    EXPECT_TRUE(log.Contains("numAvgTextChanged 250"));

    // Qt emits activated() for a choice by the user, not for setCurrentIndex(). The test therefore
    // does both: the first changes what the popup shows, the second triggers the handler.
    window.ui.fftSizePopup->setCurrentIndex(11);
    emit window.ui.fftSizePopup->activated(11);
    EXPECT_EQ(settings.fftSize, 131072);
    window.ui.windowPopup->setCurrentIndex(6);
    emit window.ui.windowPopup->activated(6);
    EXPECT_EQ(settings.windowType, kWindowBlackman);
    EXPECT_TRUE(log.Contains("doWindow windowType 6"));
    window.ui.channelPopup->setCurrentIndex(1);
    emit window.ui.channelPopup->activated(1);
    EXPECT_EQ(window.analyser().channels.load(), InputChannels::kLeft);
    EXPECT_TRUE(log.Contains("doChannel 1"));
    // After a first run fill and log are off and the grid is on, so a single click turns the first
    // two on and the grid off.
    window.ui.fillCheckbox->click();
    window.ui.logCheckbox->click();
    window.ui.gridCheckbox->click();
    EXPECT_EQ(settings.dbfsScale, 0); // off at first
    window.ui.dbfsCheckbox->click();
    EXPECT_EQ(settings.fillMode, 1);
    EXPECT_EQ(settings.logMode, 1);
    EXPECT_EQ(settings.gridMode, 0);
    EXPECT_EQ(settings.dbfsScale, 1);
    EXPECT_EQ(settings.fullScale, 32768); // one channel's
    for (const char* line : {"doFillMode", "doLogMode", "doGridMode", "doDbfsScale"})
        EXPECT_TRUE(log.Contains(line)) << line;

    // The label grey follows its slider on the meter timer's next tick.
    window.ui.gridSlider->setValue(400);
    // Checked before any event has run, while the timer cannot have ticked yet; the new grey, 400
    // ÷ 1000, arrives once the event loop runs.
    EXPECT_EQ(settings.labelGrey, 1.0f);
    EXPECT_TRUE(RunEventsUntil([&] { return settings.labelGrey == 0.4f; }, kPatienceMilliseconds));
    window.ui.inputPanel->soundInputVolume2->setValue(500);
    EXPECT_EQ(fixture.audio().volumes[std::pair(2u, 1u)], 0.5f);

    // Ends the run, which saves the values, and begins another. `window` and `settings` refer to
    // the old run, so the checks after this use the store and `again`.
    fixture.Restart();
    // The number of averages is stored as typed, 250. The limit of 100 is applied when the next
    // run loads it, not when it is saved.
    for (const auto& [key, text] : {std::pair{"spectrumStartFreq", "123"}, {"spectrumEndFreq", "9999.75"},
                                    {"spectrumNumAvg", "250"}, {"spectrumFillCheckbox", "1"},
                                    {"spectrumLogCheckbox", "1"}, {"spectrumGridCheckbox", "0"},
                                    {"SPECTRUM_dbfsScale", "1"},
                                    {"inputPopup", "0"}, {"SPECTRUM_fftSizePopup", "11"},
                                    {"SPECTRUM_windowPopup", "6"}, {"SPECTRUM_channelPopup", "1"},
                                    {"SPECTRUM_soundInputVolume", "500"},
                                    {"gridBrightness", "400"}})
        EXPECT_EQ(fixture.StoredText(QLatin1String(key)), QLatin1String(text)) << key;
    // Four numbers separated by spaces; the third and fourth are the width and height that the
    // reopened window must have.
    const QStringList frame = fixture.StoredText(QStringLiteral("SPECTRUM_WINDOW_FRAME")).split(QLatin1Char(' '));
    ASSERT_EQ(frame.size(), 4);

    SpectrumController& again = OpenSpectrum(fixture);
    EXPECT_EQ(again.ui.startFreqText->text(), QStringLiteral("123"));
    EXPECT_EQ(again.analyser().settings.numAvg, 100); // limited at the load
    EXPECT_EQ(again.analyser().settings.fftSize, 131072);
    EXPECT_EQ(again.ui.windowPopup->currentText(), QStringLiteral("Blackman"));
    EXPECT_EQ(again.ui.channelPopup->currentText(), QStringLiteral("Left"));
    EXPECT_EQ(again.analyser().channels.load(), InputChannels::kLeft);
    EXPECT_TRUE(again.ui.fillCheckbox->isChecked());
    EXPECT_TRUE(again.ui.dbfsCheckbox->isChecked());
    EXPECT_EQ(again.analyser().settings.dbfsScale, 1);
    // The full scale follows from the restored channel: one channel's 32768, as with Left before
    // the restart.
    EXPECT_EQ(again.analyser().settings.fullScale, 32768);
    EXPECT_EQ(again.ui.gridSlider->value(), 400);
    EXPECT_EQ(again.ui.inputPanel->soundInputVolume2->value(), 500);
    EXPECT_EQ(again.geometry().size(), QSize(frame[2].toInt(), frame[3].toInt()));
}

// Values the controls show rounded come back as stored, and are saved back so, until the user
// moves the control.
TEST(SpectrumWindowTest, StoredValuesComeBackAsStoredUntilTheUserMovesTheControl)
{
    AppFixture fixture;
    fixture.Store(QLatin1String(kUsedStore.first), QLatin1String(kUsedStore.second));
    fixture.Store(QStringLiteral("spectrumStartFreq"), QStringLiteral("20.3"));
    fixture.Store(QStringLiteral("spectrumEndFreq"), QStringLiteral("15000.7"));
    // The slider holds whole numbers and shows 400 for this. If the slider's position were saved
    // at the end of a run, the fraction would be lost although nobody touched the control.
    fixture.Store(QStringLiteral("gridBrightness"), QStringLiteral("400.7"));
    fixture.Start();
    SpectrumController& window = OpenSpectrum(fixture);
    EXPECT_EQ(window.ui.startFreqText->text(), QStringLiteral("20.3"));
    EXPECT_EQ(window.ui.endFreqText->text(), QStringLiteral("15000.7"));
    EXPECT_EQ(window.ui.gridSlider->value(), 400);
    fixture.Restart();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("spectrumStartFreq")), QStringLiteral("20.3"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("gridBrightness")), QStringLiteral("400.7"));

    // One step on the slider is enough to count as a move: from then on the slider's own whole
    // number replaces the stored 400.7.
    OpenSpectrum(fixture).ui.gridSlider->setValue(401);
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("gridBrightness")), QStringLiteral("401"));
}

// A 980 Hz tone (45 frames a period, a whole number of them in every buffer) on the left
// channel only, the right silent.
std::vector<std::int16_t> ToneOnTheLeft()
{
    // 44100 ÷ 45 = 980 Hz, and a buffer of 11025 frames holds exactly 245 periods, so the tone
    // runs on from buffer to buffer without a jump.
    constexpr int kPeriodFrames = 45;
    std::vector<std::int16_t> samples(2 * kPeriodFrames, 0);
    // The samples are interleaved: frame f has its left sample at 2f and its right one at 2f + 1,
    // which keeps the 0 it was filled with.
    for (int f = 0; f < kPeriodFrames; ++f)
        samples[std::size_t(2 * f)] = std::int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * f / kPeriodFrames)));
    return samples;
}

// The popup changes what the analyser takes from the next buffer on, the stream running: with
// the tone on the left, left plus right and left show it at one level, right shows nothing.
TEST(SpectrumWindowTest, TheChannelPopupChoosesTheChannelsAnalysedWhileTheStreamRuns)
{
    AppFixture fixture;
    fixture.Start();
    SpectrumController& window = OpenSpectrum(fixture);
    window.ui.fftSizePopup->setCurrentIndex(4);  // 1024 points: a transform in every buffer
    emit window.ui.fftSizePopup->activated(4);
    // The input queue that is running, not merely the newest queue. The same pointer is pumped
    // after each change of channel, so the choice must take effect without the stream being
    // stopped.
    FakeQueue* input = nullptr;
    for (FakeQueue* queue : fixture.audio().queues)
        if (queue->side == AudioSide::Input && !queue->stopped)
            input = queue;
    ASSERT_TRUE(input);
    input->inputSamples = ToneOnTheLeft();

    // Chooses a channel item as a user would, feeds two buffers and returns the text of the peak
    // readout. A buffer of 11025 frames makes about ten transforms of 1024 points, so after the
    // second one the old channel's samples are long gone.
    const auto shown = [&](int item) {
        window.ui.channelPopup->setCurrentIndex(item);
        emit window.ui.channelPopup->activated(item);
        // The first buffer's transforms may still hold samples taken before the change.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(input->Pump());
        // grab() paints the view right here, so the readout can be read on the next line without
        // running the event loop.
        window.ui.mainView->grab();
        return window.ui.peakReadout->text();
    };
    // Split at the spaces, the readout has "Peak:" in field 0, the frequency in field 1 and the
    // level in field 3.
    const auto level = [](const QString& readout) { return readout.section(QLatin1Char(' '), 3, 3).toDouble(); };
    const QString both = shown(0);
    EXPECT_TRUE(both.startsWith(QStringLiteral("Peak: 9"))) << qPrintable(both);
    EXPECT_EQ(shown(2), QStringLiteral("Peak: none"));
    // The same tone, against one channel's full scale rather than both channels'.
    const QString left = shown(1);
    EXPECT_EQ(left.section(QLatin1Char(' '), 1, 1), both.section(QLatin1Char(' '), 1, 1));
    // 20 × log₁₀(8000 ÷ 32768) = −12.25 dBFS. Against both channels' full scale, twice as large,
    // the same tone reads 6.02 dB lower, near −18.27.
    EXPECT_NEAR(level(left), 20 * std::log10(8000.0 / 32768), 0.1) << qPrintable(left);
    EXPECT_NEAR(level(left) - level(both), 20 * std::log10(2.0), 0.11);
    // Back on the first item the text must be the same to the last character: nothing may be left
    // over from the channels chosen in between.
    EXPECT_EQ(shown(0), both);
}

// Closing merely hides the window: the same controller must go on taking buffers, and showing it
// again must not build a second one.
TEST(SpectrumWindowTest, ClosedAndShownAgainItGoesOnAnalysingAndRepaintsOncePerPass)
{
    AppFixture fixture;
    fixture.Start();
    LogCapture log;
    SpectrumController& window = OpenSpectrum(fixture);
    // The window's own input queue, the last one created once the window is open; the check of its
    // side guards that assumption.
    FakeQueue& input = *fixture.audio().LastQueue();
    ASSERT_EQ(input.side, AudioSide::Input);
    input.inputSamples = {1000, 1000, -1000, -1000};
    int repaints = 0;
    QObject::connect(window.ui.mainView, &SpectrumView::drawn, [&] { ++repaints; });

    window.close();
    EXPECT_FALSE(window.isVisible());
    input.Pump();
    input.Pump(); // 22050 samples: one transform of 16384
    EXPECT_EQ(window.analyser().state.transformSize, 16384);
    EXPECT_GT(window.analyser().state.power[11025], 0.0); // the quarter-rate tone

    fixture.app().showWindow("spectrum");
    // The same object, not a new window; the single log line from the constructor, counted below,
    // confirms it.
    EXPECT_EQ(&window, fixture.app().window("spectrum"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(log.CountStartingWith("spectrum: SpectrumController"), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return repaints > 0; }, kPatienceMilliseconds));

    // N 64: one buffer makes 172 transforms, and their redraw requests one repaint.
    window.ui.fftSizePopup->setCurrentIndex(0);
    emit window.ui.fftSizePopup->activated(0);
    repaints = 0;
    // One buffer is 11025 frames, and 11025 ÷ 64 = 172.3, hence the 172 transforms.
    input.Pump();
    EXPECT_EQ(window.analyser().state.transformSize, 64);
    ASSERT_TRUE(RunEventsUntil([&] { return repaints > 0; }, kPatienceMilliseconds));
    // Runs whatever is still queued, so that a second repaint would be counted before the check
    // for exactly one.
    QCoreApplication::processEvents();
    EXPECT_EQ(repaints, 1);
}

// The view keeps its grid from one paint to the next, so the risk is a grid that has gone stale.
// After each change the view's picture is compared with a plot drawn afresh from the same settings
// and power.
TEST(SpectrumWindowTest, TheViewShowsThePlotsPictureWithAGridThatFollowsTheSettings)
{
    AppFixture fixture;
    fixture.Start();
    SpectrumController& window = OpenSpectrum(fixture);
    FakeQueue& input = *fixture.audio().LastQueue();
    input.inputSamples = {1000, 1000, -1000, -1000};
    input.Pump();
    input.Pump();
    SpectrumView& view = *window.ui.mainView;
    const SpectrumEngine& engine = window.analyser();
    // The text passed in names the last change, so that a failure tells which one the view missed.
    // The changes add up: the later comparisons still have the new grey and start frequency.
    const auto expectPlotsPicture = [&](const char* after) {
        SCOPED_TRACE(after);
        // Both pictures have to be in one pixel format and of one size before their channels can
        // be compared.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = PaintedImage(view.width(), view.height(), [&](sonarith::DrawingSink& sink) {
            DrawSpectrum(sink, view.viewSize(), engine.settings, PlottedPower(engine));
        });
        ASSERT_EQ(shown.size(), drawn.size());
        // The kept grid is laid over as a layer: a step of rounding at most.
        EXPECT_LE(LargestChannelDifference(shown, drawn), 1);
    };

    expectPlotsPicture("the first transform");
    window.ui.gridSlider->setValue(300);
    // Waits until the timer has taken the slider's value into the settings. Without the wait both
    // pictures could still use the old grey, and the comparison would prove nothing.
    ASSERT_TRUE(RunEventsUntil([&] { return engine.settings.labelGrey == 0.3f; }, kPatienceMilliseconds));
    expectPlotsPicture("a darker label grey");
    window.ui.startFreqText->setText(QStringLiteral("5000"));
    expectPlotsPicture("another start frequency");
    window.ui.logCheckbox->click();
    expectPlotsPicture("the logarithmic axis");
    window.resize(window.width() + 40, window.height() + 30);
    // Lets the layout pass the window's new size on to the view before its picture is taken.
    QCoreApplication::processEvents();
    expectPlotsPicture("a larger view");
    window.ui.gridCheckbox->click();
    expectPlotsPicture("the grid off");
}

TEST(SpectrumWindowTest, TheInputPopupKeyIsSharedAndAnIndexBeyondTheListSelectsTheFirstDevice)
{
    // With two devices, a stored index of 1 selects the second one; 7 names no item and falls back
    // to the first, the microphone.
    for (const auto& [stored, selected, uid] : {std::tuple{1, 1, "line-in"}, {7, 0, "microphone"}}) {
        SCOPED_TRACE(stored);
        AppFixture fixture;
        fixture.Start();
        // Seen by the catalogue the window builds.
        fixture.audio().devices.push_back(FakeDevice{.id = 4, .name = "Line In", .uid = "line-in", .inputBuffers = {2}});
        // Both the device and the stored index have to be in place before the window opens,
        // because the window reads them as it is built.
        fixture.app().preferences().setInteger(QStringLiteral("inputPopup"), stored);

        SpectrumController& window = OpenSpectrum(fixture);
        QComboBox& popup = *window.ui.inputPanel->inputPopup;
        ASSERT_EQ(popup.count(), 2);
        EXPECT_EQ(popup.currentIndex(), selected);
        EXPECT_EQ(fixture.audio().LastQueue()->device, uid);

        // With two items, 1 − selected is the other one. Choosing it must replace the stored
        // index, even one that named no item, when the run ends.
        popup.setCurrentIndex(1 - selected);
        emit popup.activated(1 - selected);
        fixture.Quit();
        EXPECT_EQ(fixture.StoredText(QStringLiteral("inputPopup")), QString::number(1 - selected));
    }
}

// The generator plays a 1000 Hz tone into the loopback and the window listens to it.
class SpectrumLoopbackTest : public testing::Test {
protected:
    // Turns the generator's first channel on before opening the spectrum window, then waits until
    // the tone has been analysed and shown. A failed ASSERT here keeps the test body from running,
    // so the tests can rely on a transform being there.
    void SetUp() override
    {
        fixture.StartOnLoopback();
        WindowControl& generator = fixture.app().windowControl();
        // Slider position 250 is a quarter of full scale; the same on left and right, since the
        // window adds the two channels unless told otherwise.
        generator.view->volLSliders[0]->setValue(250);
        generator.view->volRSliders[0]->setValue(250);
        generator.view->enabledButtons[0]->setChecked(true);
        window = &OpenSpectrum(fixture);
        // The view also paints before the first transform exists; those paints are not counted.
        // With the window as context object, the connection ends when the window is destroyed.
        QObject::connect(window->ui.mainView, &SpectrumView::drawn, window, [this] {
            if (window->analyser().state.transformSize > 0)
                ++transformsShown;
        });
        // A few transforms after the silence that opens every output stream.
        ASSERT_TRUE(RunEventsUntil([&] { return transformsShown >= 4; }, kPatienceMilliseconds));
    }

    AppFixture fixture;
    // Not owned: it points at the window that the fixture's application has opened.
    SpectrumController* window = nullptr;
    int transformsShown = 0;
};

TEST_F(SpectrumLoopbackTest, ThePeakReadoutReadsTheToneWithinHalfAHertz)
{
    const std::optional<SpectrumPeak> peak =
        FindSpectrumPeak(LastTransformPower(window->analyser()), SpectrumShownRange(window->analyser().settings));
    ASSERT_TRUE(peak);
    // A bin is 44100 ÷ 16384 = 2.69 Hz wide, so half a hertz is reached only if the peak is placed
    // between the bins, not at the strongest one.
    EXPECT_NEAR(peak->frequencyHz, 1000, 0.5);
    const QString text = window->ui.peakReadout->text();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Peak: "))) << qPrintable(text);
    EXPECT_NEAR(text.mid(6).section(QLatin1Char(' '), 0, 0).toDouble(), 1000, 0.5) << qPrintable(text);
    // A quarter-scale tone on both channels is a quarter of the mix's full scale: −12.0 dBFS.
    EXPECT_EQ(text.section(QLatin1Char(' '), 4, 4), QStringLiteral("dBFS")) << qPrintable(text);
    EXPECT_NEAR(text.section(QLatin1Char(' '), 3, 3).toDouble(), -12.04, 0.15) << qPrintable(text);
    // The generator's one tone dominates: its distortion follows, far down.
    const QStringList distortion = text.split(QStringLiteral(" · "));
    ASSERT_EQ(distortion.size(), 3) << qPrintable(text);
    for (const auto& [i, name] : {std::pair{1, "THD "}, {2, "THD+N "}}) {
        EXPECT_TRUE(distortion[i].startsWith(QLatin1String(name))) << qPrintable(text);
        // Takes the number after the opening bracket, the value in dB. A text that does not parse
        // gives 0 and so fails the check instead of slipping through.
        EXPECT_LT(distortion[i].section(QLatin1Char('('), 1).section(QLatin1Char(' '), 0, 0).toDouble(), -60)
            << qPrintable(text);
    }

    // The pointer over the tone's column reads its frequency and a level above the floor.
    SpectrumView& view = *window->ui.mainView;
    const double hzPerColumn = 20000.0 / (view.width() - 130);
    // The column whose bins start at or below 1000 Hz and end above it.
    const double x = 50 + std::ceil(1000 / hzPerColumn) + 0.5;
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 100), view.mapToGlobal(QPointF(x, 100)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers the move before it returns, so the cursor readout can be read at once.
    QCoreApplication::sendEvent(&view, &move);
    const QString cursor = window->ui.cursorReadout->text();
    ASSERT_TRUE(cursor.startsWith(QStringLiteral("Cursor: "))) << qPrintable(cursor);
    const double cursorHz = cursor.mid(8).section(QLatin1Char(' '), 0, 0).toDouble();
    // The cursor reads the start of its column's bins, which lies at most one column below the
    // tone and not above it.
    EXPECT_LE(cursorHz, 1000) << qPrintable(cursor);
    EXPECT_GT(cursorHz, 1000 - hzPerColumn) << qPrintable(cursor);
    EXPECT_GT(cursor.section(QLatin1Char(' '), 3, 3).toDouble(), -100) << qPrintable(cursor);
}

TEST_F(SpectrumLoopbackTest, ExportsTheLastTransformAndThePictureAndTellsWhenAFileCannotBeWritten)
{
    const QString csvPath = fixture.folder.filePath(QStringLiteral("spectrum.csv"));
    // The answer the fake file dialog gives to the next click; it has to be set before the click.
    fixture.dialogs.answers = {csvPath};
    window->ui.exportSpectrum->click();
    // Read at once: no event has run since, so the power is still the exported one.
    const std::span<const double> power = LastTransformPower(window->analyser());
    const QList<QByteArray> lines = ReadFile(csvPath).split('\n');
    // The header, bins 0 … N ÷ 2 (the others mirror them), and the end of the last line.
    ASSERT_EQ(lines.size(), 8192 + 1 + 2);
    EXPECT_EQ(lines.front(), "bin,frequency_hz,power,level_dbfs");
    // The first bin, the one just below the tone and the last one exported, N ÷ 2, at 22050 Hz.
    for (std::size_t k : {std::size_t(0), std::size_t(371), std::size_t(8192)}) {
        const QList<QByteArray> fields = lines[qsizetype(k) + 1].split(',');
        ASSERT_EQ(fields.size(), 4);
        EXPECT_EQ(fields[0].toULongLong(), k);
        EXPECT_EQ(fields[1].toDouble(), double(k) * 44100 / 16384);
        // Exact equality is right here: the numbers are written so that they read back to the same
        // double.
        EXPECT_EQ(fields[2].toDouble(), power[k]) << k;
        EXPECT_EQ(fields[3].toDouble(), LastTransformDbfs(window->analyser(), power[k])) << k;
    }
    // The tone's stronger bin (371 or 372), 1000 Hz at a quarter of the mix's full scale: its
    // level, less the Hann window's scalloping loss at most, as the peak readout reads it.
    const double toneDbfs = std::max(lines[372].split(',')[3].toDouble(), lines[373].split(',')[3].toDouble());
    // The bounds are −13.62 and −11.89 dBFS around the tone's −12.04: the loss can only lower the
    // level, so it widens the lower side alone.
    EXPECT_GT(toneDbfs, -12.04 - 1.43 - 0.15);
    EXPECT_LT(toneDbfs, -12.04 + 0.15);

    const QString pngPath = fixture.folder.filePath(QStringLiteral("plot.png"));
    fixture.dialogs.answers = {pngPath};
    window->ui.savePicture->click();
    const QImage picture(pngPath);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window->ui.mainView->size());
    // The top right corner lies outside the plot's lines and labels, so it must show the black
    // field; a picture left unpainted there would fail.
    EXPECT_EQ(picture.pixel(picture.width() - 1, 0), qRgb(0, 0, 0));

    // The two exports above must have raised no error, so that the two entries counted below come
    // from the failing ones alone.
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
    // The folder "missing" does not exist, so the file cannot be created there.
    fixture.dialogs.answers = {fixture.folder.filePath(QStringLiteral("missing/spectrum.csv"))};
    window->ui.exportSpectrum->click();
    fixture.dialogs.answers = {fixture.folder.filePath(QStringLiteral("missing/plot.png"))};
    window->ui.savePicture->click();
    // One message for each failed click, in the order of the clicks: first the export, then the
    // picture.
    ASSERT_EQ(fixture.dialogs.errors.size(), 2);
    EXPECT_TRUE(fixture.dialogs.errors[0].startsWith(QStringLiteral("Spectrum Not Exported: "))) << qPrintable(fixture.dialogs.errors[0]);
    EXPECT_TRUE(fixture.dialogs.errors[1].startsWith(QStringLiteral("Picture Not Saved: "))) << qPrintable(fixture.dialogs.errors[1]);
}

} // namespace
