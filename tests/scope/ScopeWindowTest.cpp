/*
 * Tests work the scope window through its sliders, buttons and pointer, inside an application
 * whose audio is a test double. Publish feeds the input queue by hand and Draw makes the plot take
 * up the newest frame, so tests that look at traces call them in that order. Settings travel
 * through the key store: they must be there before the application starts, and Quit writes them
 * back as text. The last test leaves the double out and sends the generator's tone through the
 * built-in loopback.
 */
#include "AppTestSupport.h"
#include "RunEventsUntil.h"

#include "audio/SystemAudioServices.h"
#include "scope/ScopeController.h"
#include "scope/ScopeControls.h"
#include "scope/ScopeTraces.h"
#include "support/RecordingDrawingSink.h"
#include "support/SmallDisk.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// The scope window on the audio test double, and its input queue pumped by hand.
class ScopeWindowFixture : public testing::Test {
protected:
    // Opens the window; stored keys (written before) are loaded as in a later run.
    ScopeController& Open()
    {
        fixture.Start();
        return fixture.Open<ScopeController>("scope");
    }

    // A used store: the next start is not a first run.
    void StoreAsUsed() { fixture.Store(QStringLiteral("Freq0"), QStringLiteral("1000")); }

    FakeQueue& Input()
    {
        // The first input queue in the list is taken. A missing one throws, which googletest
        // reports as a failure of the test.
        for (FakeQueue* queue : fixture.audio().queues)
            if (queue->side == AudioSide::Input)
                return *queue;
        throw std::logic_error("no input queue");
    }

    // One published frame (two buffers) of a square wave in both channels: `left` and
    // `right` for 50 frames, their negatives for the next 50, and so on. With the invert boxes
    // off it is published negated, so a rising trigger at level 0 fires on both channels.
    void Publish(std::int16_t left, std::int16_t right)
    {
        // One period is 100 stereo frames, left and right interleaved, and the double repeats it
        // to fill a buffer. Values must stay above -32768, whose negative does not fit a 16-bit
        // sample.
        std::vector<std::int16_t> period;
        for (int half : {1, -1})
            for (int i = 0; i < 50; ++i)
                period.insert(period.end(), {std::int16_t(half * left), std::int16_t(half * right)});
        Input().inputSamples = period;
        Input().Pump();
        Input().Pump();
    }

    // What a drawing of the plot shows now.
    std::array<ScopeTrace, 2> Draw(ScopeController& scope)
    {
        // What the sink records is thrown away; the call matters because drawing takes up the
        // newest frame, searches for the triggers and ends an armed single shot. The traces are
        // returned as a copy, so a later drawing does not change them.
        RecordingDrawingSink sink;
        scope.ui.mainView->draw(sink);
        return scope.ui.mainView->shownTraces();
    }

    AppFixture fixture;
};

TEST_F(ScopeWindowFixture, TheWindowMenuOpensItOnceAndItsFirstOpeningIsAtTheFirstRunValues)
{
    fixture.Start();
    LogCapture log;
    QAction* item = fixture.MenuItem(QStringLiteral("Sc&ope"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+5")));
    item->trigger();
    item->trigger();
    EXPECT_EQ(log.CountStartingWith("scope: ScopeController("), 1);
    EXPECT_TRUE(log.Contains("- (void)init"));
    auto& scope = dynamic_cast<ScopeController&>(*fixture.app().window("scope"));
    EXPECT_EQ(scope.windowTitle(), QStringLiteral("Sonarith Scope"));

    // Range 50000 and sweep 600 as the sliders limit them: gain 1, 10 samples per trace.
    EXPECT_EQ(scope.ui.rangeSlider1->doubleValue(), 0);
    EXPECT_EQ(scope.ui.rangeSlider2->doubleValue(), 0);
    EXPECT_EQ(scope.ui.sweepSlider->doubleValue(), 4);
    EXPECT_EQ(scope.getRange(0), 1);
    EXPECT_EQ(scope.getSweep(), 10);
    for (ScaledSlider* zero : {scope.ui.triggerSlider1, scope.ui.triggerSlider2, scope.ui.offsetSlider1,
                               scope.ui.offsetSlider2})
        EXPECT_EQ(zero->doubleValue(), 0) << qPrintable(zero->objectName());
    for (QCheckBox* off : {scope.ui.polarity1Button, scope.ui.polarity2Button, scope.ui.invert1Button,
                           scope.ui.invert2Button, scope.ui.holdButton})
        EXPECT_FALSE(off->isChecked()) << qPrintable(off->objectName());
    EXPECT_EQ(scope.getTriggerPolarity(1), 0);
    EXPECT_EQ(scope.getInvert(0), 0);
    EXPECT_EQ(scope.ui.rangeText1->text(), QStringLiteral("×1"));
    // Ten samples at 44,100 per second last 0.227 ms. A level of 0 has no finite logarithm, hence
    // the minus infinity in the trigger's label.
    EXPECT_EQ(scope.ui.sweepText->text(), QStringLiteral("0.227 ms (10 samples)"));
    EXPECT_EQ(scope.ui.triggerText2->text(), QStringLiteral("0 (-∞ dBFS)"));

    // The input side: the gain slider at 0, written to the one input, no level indicator.
    InputPanel& input = *scope.ui.inputPanel;
    EXPECT_EQ(input.soundInputVolume2->value(), 0);
    EXPECT_EQ(input.inputPopup->currentText(), QStringLiteral("Microphone"));
    EXPECT_EQ(Input().device, "microphone");
    EXPECT_TRUE(Input().started);
    EXPECT_EQ((fixture.audio().volumes[{2, 1}]), 0.0f);
    EXPECT_TRUE(input.volumeLevel->isHidden());
}

TEST_F(ScopeWindowFixture, TheGettersGiveTheSlidersValuesTheirMeaningWithinTheirLimits)
{
    ScopeController& scope = Open();
    // The range and sweep sliders hold exponents of ten: range -1 gives gain 10, sweep 2 gives
    // 1000 samples and sweep 1 gives 10000. Values outside a slider's span are limited first, so
    // range -3 counts as -2 and gives 100, and range 0.5 counts as 0 and gives 1. Trigger and
    // offset values pass through unchanged.
    const struct {
        ScaledSlider* slider;
        double value;
        std::function<double()> getter;
        double result;
    } cases[] = {
        {scope.ui.rangeSlider1, -1, [&] { return scope.getRange(0); }, 10},
        {scope.ui.rangeSlider2, -3, [&] { return scope.getRange(1); }, 100},
        {scope.ui.rangeSlider1, 0.5, [&] { return scope.getRange(0); }, 1},
        {scope.ui.sweepSlider, 2, [&] { return scope.getSweep(); }, 1000},
        {scope.ui.sweepSlider, 1, [&] { return scope.getSweep(); }, 10000},
        {scope.ui.triggerSlider2, -12000, [&] { return scope.getTrigger(1); }, -12000},
        {scope.ui.offsetSlider1, 35, [&] { return scope.getOffset(0); }, 35},
    };
    for (const auto& c : cases) {
        c.slider->setDoubleValue(c.value);
        EXPECT_EQ(c.getter(), c.result) << qPrintable(c.slider->objectName()) << " " << c.value;
    }
    // The labels in the user's units.
    EXPECT_EQ(scope.ui.rangeText2->text(), QStringLiteral("×100"));
    // 10000 samples at 44,100 per second are 226.8 ms. The trigger's label takes 20 times the
    // base-10 logarithm of 12000 / 32768, about -8.7.
    EXPECT_EQ(scope.ui.sweepText->text(), QStringLiteral("227 ms (10000 samples)"));
    EXPECT_EQ(scope.ui.triggerText2->text(), QStringLiteral("-12000 (-8.7 dBFS)"));
    EXPECT_EQ(scope.ui.offsetText1->text(), QStringLiteral("35"));
    scope.ui.polarity2Button->click();
    scope.ui.invert1Button->click();
    EXPECT_EQ(scope.getTriggerPolarity(1), 1);
    EXPECT_EQ(scope.getInvert(0), 1);
    EXPECT_EQ(scope.getInvert(1), 0);
}

TEST(ScopeWindowKeysTest, StoredValuesLoadAsFarAsTheSlidersRangesAllow)
{
    // The rows show the spans: -2 to 0 for range, 32767 either way for trigger, 200 either way for
    // offset and 1 to 4 for sweep. Huge and infinite numbers land on the nearer end, while nan
    // counts as no stored value and gets the default, which is limited in turn.
    const struct {
        const char* key;
        const char* slider;
        const char* stored;
        double loaded;
    } cases[] = {
        {"SCOPE_range1Text", "rangeSlider1", "-1.5", -1.5},
        {"SCOPE_range1Text", "rangeSlider1", "1e30", 0},
        {"SCOPE_range2Text", "rangeSlider2", "-1e30", -2},
        {"SCOPE_range2Text", "rangeSlider2", "nan", 0}, // as no value: 50000, limited
        {"SCOPE_trigger1Text", "triggerSlider1", "1e30", 32767},
        {"SCOPE_trigger1Text", "triggerSlider1", "-250", -250},
        {"SCOPE_trigger2Text", "triggerSlider2", "-inf", -32767},
        {"SCOPE_trigger2Text", "triggerSlider2", "nan", 0},
        {"SCOPE_offset1Text", "offsetSlider1", "12", 12},
        {"SCOPE_offset1Text", "offsetSlider1", "inf", 200},
        {"SCOPE_offset2Text", "offsetSlider2", "-1e30", -200},
        {"SCOPE_sweepText", "sweepSlider", "2.5", 2.5},
        {"SCOPE_sweepText", "sweepSlider", "0.5", 1},
        {"SCOPE_sweepText", "sweepSlider", "1e30", 4},
        {"SCOPE_sweepText", "sweepSlider", "nan", 4}, // as no value: 600, limited
    };
    for (const auto& c : cases) {
        // Each row needs an application of its own, as its key must be in the store before the
        // start. The window is therefore new as well, and the table names the slider by its object
        // name.
        AppFixture run;
        run.Store(QStringLiteral("Freq0"), QStringLiteral("1000"));
        run.Store(QLatin1String(c.key), QLatin1String(c.stored));
        run.Start();
        const auto& scope = run.Open<ScopeController>("scope");
        EXPECT_EQ(scope.findChild<ScaledSlider*>(QLatin1String(c.slider))->doubleValue(), c.loaded)
            << c.key << " " << c.stored;
    }
}

// A value between two steps is worth what was stored, and is saved back so, until the user
// moves the slider.
TEST_F(ScopeWindowFixture, StoredValuesBetweenStepsComeBackAsStoredUntilASliderMoves)
{
    StoreAsUsed();
    const std::pair<const char*, const char*> stored[] = {
        {"SCOPE_sweepText", "2.345"}, {"SCOPE_trigger1Text", "100.4"}, {"SCOPE_offset2Text", "-10.6"}};
    for (const auto& [key, text] : stored)
        fixture.Store(QLatin1String(key), QLatin1String(text));
    ScopeController& scope = Open();
    // Stored numbers are read as float, and 100.4f widened to double is not 100.4, so an exact
    // comparison needs the same detour. Sweep 2.345 means 10 to the power 2.655, about 451.9
    // samples, and the trace length drops the fraction.
    EXPECT_EQ(scope.getSweep(), ScopeSweepSamples(double(2.345f)));
    EXPECT_EQ(ScopeTraceLength(scope.getSweep()), 451);
    EXPECT_EQ(scope.getTrigger(0), double(100.4f));
    EXPECT_EQ(scope.getOffset(1), double(-10.6f));
    // The slider stood at step -11, the nearest to -10.6. One step up gives -10, and from here on
    // the slider's own value replaces the stored one.
    scope.ui.offsetSlider2->setValue(scope.ui.offsetSlider2->value() + 1); // as a keystroke moves it
    EXPECT_EQ(scope.getOffset(1), -10);
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("SCOPE_sweepText")), QStringLiteral("2.345"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("SCOPE_trigger1Text")), QStringLiteral("100.4"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("SCOPE_offset2Text")), QStringLiteral("-10"));
}

TEST_F(ScopeWindowFixture, QuittingSavesEveryControlUnderItsKey)
{
    StoreAsUsed();
    ScopeController& scope = Open();
    scope.ui.rangeSlider1->setDoubleValue(-1.25);
    scope.ui.rangeSlider2->setDoubleValue(-2);
    scope.ui.triggerSlider1->setDoubleValue(-300);
    scope.ui.triggerSlider2->setDoubleValue(32767);
    scope.ui.offsetSlider1->setDoubleValue(-40);
    scope.ui.offsetSlider2->setDoubleValue(7);
    scope.ui.sweepSlider->setDoubleValue(2.3);
    scope.ui.polarity1Button->click();
    scope.ui.invert2Button->click();
    scope.ui.inputPanel->soundInputVolume2->setValue(640);
    fixture.Quit();
    // Check boxes are saved as 1 or 0. The input popup goes under a key without the scope's
    // prefix, since the other window shares it.
    const std::pair<const char*, const char*> stored[] = {
        {"SCOPE_range1Text", "-1.25"},     {"SCOPE_range2Text", "-2"},         {"SCOPE_trigger1Text", "-300"},
        {"SCOPE_trigger2Text", "32767"},   {"SCOPE_offset1Text", "-40"},       {"SCOPE_offset2Text", "7"},
        {"SCOPE_sweepText", "2.3"},        {"SCOPE_polarity1Button", "1"},     {"SCOPE_polarity2Button", "0"},
        {"SCOPE_invert1Button", "0"},      {"SCOPE_invert2Button", "1"},       {"SCOPE_soundInputVolume", "640"},
        {"inputPopup", "0"},
    };
    for (const auto& [key, text] : stored)
        EXPECT_EQ(fixture.StoredText(QLatin1String(key)), QLatin1String(text)) << key;
    EXPECT_EQ(fixture.StoredText(QStringLiteral("SCOPE_WINDOW_FRAME")).split(QLatin1Char(' ')).size(), 4);
}

TEST_F(ScopeWindowFixture, TheInputChosenInEitherWindowUnderTheSharedKeyIsSelectedAtTheNextRun)
{
    StoreAsUsed();
    // The popup is stored as a position in the list, so 1 means the second device, which is Line
    // In only once it has been plugged in.
    fixture.Store(QStringLiteral("inputPopup"), QStringLiteral("1")); // as the spectrum window saved it
    fixture.Start();
    // Plugged in after start-up: the scope's own catalogue, built at its opening, sees it.
    fixture.audio().devices.push_back(FakeDevice{.id = 9, .name = "Line In", .uid = "line", .inputBuffers = {2}});
    ScopeController& scope = fixture.Open<ScopeController>("scope");
    EXPECT_EQ(scope.ui.inputPanel->inputPopup->currentText(), QStringLiteral("Line In"));
    EXPECT_EQ(Input().device, "line");

    // Qt emits activated() only for a user's choice, not for an index set from code, so the test
    // calls the handler itself.
    scope.ui.inputPanel->inputPopup->setCurrentIndex(0);
    scope.ui.inputPanel->doInputDevice();
    EXPECT_EQ(Input().device, "microphone");
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("inputPopup")), QStringLiteral("0"));
}

TEST_F(ScopeWindowFixture, HoldFreezesTheTracesWhileTheCaptureGoesOnAndASingleShotHoldsTheFirstTriggeredFrame)
{
    ScopeController& scope = Open();
    Publish(1000, 2000);
    // The trace starts just after the rise through 0, where the wave stays at +1000 for the rest
    // of the half period, and its ten samples fit inside that.
    EXPECT_EQ(Draw(scope)[0].samples.front(), 1000);

    scope.ui.holdButton->click();
    Publish(3000, 3000);
    {
        LogCapture log;
        EXPECT_EQ(Draw(scope)[0].samples.front(), 1000);
        EXPECT_EQ(log.CountStartingWith("ch 0 triggerBase"), 0); // nothing searched while held
    }
    scope.ui.holdButton->click();
    EXPECT_EQ(Draw(scope)[0].samples.front(), 3000); // the newest frame

    // An armed shot needs two things to end: a frame published after the click, and a trigger that
    // fires in it. The next two draws lack first the one and then the other, so the mode stays
    // Armed.
    scope.ui.singleShotButton->click();
    EXPECT_TRUE(scope.ui.singleShotButton->isChecked());
    EXPECT_EQ(scope.ui.mainView->mode(), ScopeDisplay::Mode::Armed);
    Draw(scope); // a redraw of the frame from before the arming
    EXPECT_EQ(scope.ui.mainView->mode(), ScopeDisplay::Mode::Armed);
    Input().inputSamples = {400, 400}; // a constant frame, in which neither trigger fires
    Input().Pump();
    Input().Pump();
    Draw(scope);
    EXPECT_EQ(scope.ui.mainView->mode(), ScopeDisplay::Mode::Armed);
    Publish(700, 700);
    EXPECT_EQ(Draw(scope)[1].samples.front(), 700);
    EXPECT_EQ(scope.ui.mainView->mode(), ScopeDisplay::Mode::Held);
    EXPECT_FALSE(scope.ui.singleShotButton->isChecked());
    EXPECT_TRUE(scope.ui.holdButton->isChecked());
    Publish(900, 900);
    EXPECT_EQ(Draw(scope)[1].samples.front(), 700);
}

TEST_F(ScopeWindowFixture, ThePointerReadsTheTraceUnderItInMillisecondsAndSampleUnits)
{
    ScopeController& scope = Open();
    scope.ui.sweepSlider->setDoubleValue(2); // 1000 samples
    Publish(1000, -16384);
    ScopeView& view = *scope.ui.mainView;
    // 1000 samples across a width of 500 put two samples on each unit of x, so x 250 is sample
    // 500.
    view.resize(500, 400);
    Draw(scope);
    const auto move = [&](double x, double y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), view.mapToGlobal(QPointF(x, y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        return scope.ui.cursorReadout->text().toStdString();
    };
    // Channel 0 is drawn from position 51 of the published frame, channel 1 from 101; the
    // published square wave is negative in the first half of every 100 positions.
    EXPECT_EQ(move(250, 100), "Trace 1 (left) at 11.3 ms: 1000, 3.1 % of full scale");           // sample 500
    // Position 101 + 450 is 551 as well, but the right value was given as negative, so channel 1
    // is low there.
    EXPECT_EQ(move(225, 300), "Trace 2 (right) at 10.2 ms: -16384, -50.0 % of full scale");      // sample 450
    // Position 101 + 999 = 1100 starts a period, where channel 1 is high. The x just inside the
    // right edge gives 999.8, cut down to the last sample.
    EXPECT_EQ(move(499.9, 399), "Trace 2 (right) at 22.7 ms: 16384, 50.0 % of full scale");      // the last, 999
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(scope.ui.cursorReadout->text().toStdString(), "Point at a trace to read its time and sample value.");
}

TEST_F(ScopeWindowFixture, TheExportsWriteTheTracesShownAndSayWhenAFileCannotBeWritten)
{
    ScopeController& scope = Open(); // 10 samples per trace
    Publish(1000, 2000);
    Draw(scope);
    const QString csv = fixture.folder.filePath(QStringLiteral("traces.csv"));
    const QString png = fixture.folder.filePath(QStringLiteral("plot.png"));
    // The answers are used up in order, so the first click gets the csv path and the second the
    // png path.
    fixture.dialogs.answers = {csv, png};
    scope.ui.exportButton->click();
    scope.ui.pictureButton->click();

    const QList<QByteArray> rows = ReadFile(csv).split('\n');
    ASSERT_EQ(rows.size(), 12); // the header, ten rows and the empty text after the last newline
    EXPECT_EQ(rows[0], "time_s,channel_0,channel_1");
    // All ten samples lie in the high half of the wave, so the values repeat and only the time
    // moves, by 1 / 44,100 s a row; row 10 is sample 9.
    EXPECT_EQ(rows[1], "0,1000,2000");
    EXPECT_EQ(rows[2], "2.2675736961451248e-05,1000,2000");
    EXPECT_EQ(rows[10], "0.00020408163265306123,1000,2000");
    const QImage picture(png);
    EXPECT_EQ(picture.size(), scope.ui.mainView->size());
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));

    const QString nowhere = fixture.folder.filePath(QStringLiteral("missing/folder/file"));
    fixture.dialogs.answers = {nowhere + QStringLiteral(".csv"), nowhere + QStringLiteral(".png")};
    scope.ui.exportButton->click();
    scope.ui.pictureButton->click();
    ASSERT_EQ(fixture.dialogs.errors.size(), 2);
    EXPECT_TRUE(fixture.dialogs.errors[0].startsWith(QStringLiteral("Export Traces: ") + nowhere));
    EXPECT_TRUE(fixture.dialogs.errors[1].startsWith(QStringLiteral("Save Picture: ") + nowhere));
    fixture.dialogs.answers = {QString()}; // cancelled: nothing written, nothing said
    scope.ui.exportButton->click();
    EXPECT_EQ(fixture.dialogs.errors.size(), 2);
}

TEST_F(ScopeWindowFixture, AnExportOntoAFullDiskKeepsTheOldFileAndSaysWhy)
{
    // The test needs a mounted file system of limited size; where the mount does not succeed, it
    // is skipped instead of failing.
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    ScopeController& scope = Open();
    Publish(1000, 2000);
    Draw(scope);
    const QString csv = QString::fromStdString(disk.Path("traces.csv").string());
    const QString png = QString::fromStdString(disk.Path("plot.png").string());
    // The old files are written before Fill, while there is room, and each QFile closes at the end
    // of its turn, which flushes its text in time.
    for (const QString& path : {csv, png}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the old file\n");
    }
    disk.Fill();
    fixture.dialogs.answers = {csv, png};
    scope.ui.exportButton->click();
    scope.ui.pictureButton->click();
    // The old text survives only if an export leaves the target alone until the new content is
    // written in full; truncating it first would lose both.
    EXPECT_EQ(ReadFile(csv), "the old file\n");
    EXPECT_EQ(ReadFile(png), "the old file\n");
    ASSERT_EQ(fixture.dialogs.errors.size(), 2);
    EXPECT_EQ(fixture.dialogs.errors[0],
              QStringLiteral("Export Traces: %1 could not be written: No space left on device.").arg(csv));
    EXPECT_EQ(fixture.dialogs.errors[1],
              QStringLiteral("Save Picture: %1 could not be written: No space left on device.").arg(png));
}

TEST_F(ScopeWindowFixture, AClosedWindowGoesOnCapturingAndShowsTheNewestFrameWhenShownAgain)
{
    ScopeController& scope = Open();
    // Closing hides the window without destroying it, so the reference stays valid and the input
    // queue goes on running.
    scope.close();
    EXPECT_TRUE(scope.isHidden());
    Publish(1234, 1234);
    EXPECT_FALSE(Input().stopped);
    fixture.app().showWindow("scope");
    EXPECT_TRUE(scope.isVisible());
    EXPECT_EQ(Draw(scope)[0].samples.front(), 1234);
}

// The whole application on the built-in loopback: the generator's tone reaches the traces.
TEST(ScopeLoopbackTest, TheGeneratorsToneShowsAsTwoTriggeredTraces)
{
    AppFixture fixture;
    for (const auto& [key, value] : {std::pair{"Freq0", "1000"}, {"Enabled0", "1"}, {"VolL0", "0.5"},
                                     {"VolR0", "0.5"}, {"SCOPE_sweepText", "2"}})
        fixture.Store(QLatin1String(key), QLatin1String(value));
    // The fixture supplies only the store and the dialogs here; the application is built by hand
    // because it must run on the loopback and not on the audio double. It is declared after the
    // fixture and so destroyed before it, while what it uses still exists.
    Application app({fixture.StorePath()}, fixture.dialogs, std::make_unique<SystemAudioServices>(AudioMode::Loopback));
    app.showWindow("scope");
    auto& scope = dynamic_cast<ScopeController&>(*app.window("scope"));
    RunEventsUntil([&] { return scope.ui.mainView->shownTraces()[1].fired; }, 5000);
    const std::array<ScopeTrace, 2>& traces = scope.ui.mainView->shownTraces();
    for (const ScopeTrace& trace : traces) {
        ASSERT_TRUE(trace.fired) << trace.channel;
        ASSERT_EQ(trace.samples.size(), 1000u);
        // 1000 samples hold about 22 periods of a 1000 Hz tone, so both peaks are in the trace.
        // Volume 0.5 puts them at half of 32767, and 200 units allow for samples that miss the
        // crest.
        const auto [low, high] = std::minmax_element(trace.samples.begin(), trace.samples.end());
        EXPECT_NEAR(*high, 16383, 200) << trace.channel; // half scale
        EXPECT_NEAR(*low, -16383, 200) << trace.channel;
    }
}

} // namespace
