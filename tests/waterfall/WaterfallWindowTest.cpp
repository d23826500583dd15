#include "AppTestSupport.h"
#include "RunEventsUntil.h"

#include "support/FakeAudioServices.h"
#include "base/NumericConversions.h"
#include "waterfall/WaterfallController.h"
#include "waterfall/WaterfallEngine.h"
#include "waterfall/WaterfallImage.h"
#include "waterfall/WaterfallReadout.h"
#include "waterfall/WaterfallScales.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using StoredKeys = std::vector<std::pair<const char*, const char*>>;

// A store that is not a first run (a generator channel is set) with the waterfall's
// first-run values; the cases change what they test.
const StoredKeys kUsedStore = {{"Freq0", "1000"},          {"waterfallEndingFreq", "20000"},
                               {"waterfallGain", "10"},    {"waterfallSpeedup", "10"},
                               {"fftSizeLog2", "13"},      {"WATERFALL_fftSizePopup", "7"}};

// Noise on both channels: every row of the picture gets a level.
std::vector<std::int16_t> Noise(int amplitude = 12000)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-amplitude, amplitude);
    std::vector<std::int16_t> samples(4001);
    for (std::int16_t& s : samples)
        s = std::int16_t(sample(random));
    return samples;
}

class WaterfallWindowFixture {
public:
    void Store(const StoredKeys& keys)
    {
        for (const auto& [key, value] : keys)
            app.Store(QLatin1String(key), QLatin1String(value));
    }

    WaterfallController& Open()
    {
        if (!app.app().window("waterfall"))
            app.app().showWindow("waterfall");
        return dynamic_cast<WaterfallController&>(*app.app().window("waterfall"));
    }

    // The waterfall's running input queue (the test double's; pumped on this thread).
    FakeQueue& InputQueue()
    {
        for (FakeQueue* queue : app.audio().queues)
            if (queue->side == AudioSide::Input && !queue->stopped)
                return *queue;
        ADD_FAILURE() << "no input queue";
        return *app.audio().queues.front();
    }

    // Hands `buffers` captured buffers of these samples to the waterfall, as its device would.
    void Feed(int buffers, const std::vector<std::int16_t>& samples = Noise())
    {
        FakeQueue& queue = InputQueue();
        queue.inputSamples = samples;
        for (int i = 0; i < buffers; ++i)
            ASSERT_TRUE(queue.Pump());
    }

    void WaitForMeterTick(WaterfallController& window)
    {
        int ticks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(window.ui.inputPanel, &InputPanel::meterTick, [&ticks] { ++ticks; });
        EXPECT_TRUE(RunEventsUntil([&] { return ticks > 0; }));
        QObject::disconnect(counting);
    }

    // Shows the window and lets it draw, so the view has its bounds.
    void ShowAndDraw(WaterfallController& window)
    {
        window.show();
        window.ui.plotArea->grab();
    }

    // A first run's window, shown and drawn, its input running, at levels noise does not
    // saturate.
    WaterfallController& OpenShownForNoise()
    {
        app.Start();
        WaterfallController& window = Open();
        window.ui.maxDbSlider->setValue(150);
        WaitForMeterTick(window);
        ShowAndDraw(window);
        return window;
    }

    AppFixture app;
};

struct LoadCase {
    const char* name;
    StoredKeys stored;  // written over kUsedStore; none at all for the first run
    const char* start;
    const char* end;
    const char* gain;
    const char* speedup;
    std::int32_t fftSizeLog2;
    const char* fftSizeTitle;
    const char* windowTitle;
    int minDb, maxDb;
    bool color;
    const char* channelTitle = "Left + Right";
};

TEST(WaterfallWindowTest, LoadingAppliesItsRules)
{
    const LoadCase cases[] = {
        {"first run", {}, "0", "20000", "10", "10", 13, "8192", "Rectangular", 25, 75, false},
        {"64 shown, 128 used",
         {{"fftSizeLog2", "6"}, {"WATERFALL_fftSizePopup", "0"}},
         "0", "20000", "10", "10", 7, "64", "Rectangular", 25, 75, false},
        {"speedup 0", {{"waterfallSpeedup", "0"}}, "0", "20000", "10", "1", 13, "8192", "Rectangular", 25, 75, false},
        {"speedup -3", {{"waterfallSpeedup", "-3"}}, "0", "20000", "10", "1", 13, "8192", "Rectangular", 25, 75,
         false},
        {"speedup text", {{"waterfallSpeedup", "ten"}}, "0", "20000", "10", "1", 13, "8192", "Rectangular", 25, 75,
         false},
        {"both levels 0", {{"WATERFALL_maxDB", "0"}, {"WATERFALL_minDB", "0"}}, "0", "20000", "10", "10", 13, "8192",
         "Rectangular", 25, 75, false},
        {"one level 0", {{"WATERFALL_maxDB", "0"}, {"WATERFALL_minDB", "40"}}, "0", "20000", "10", "10", 13, "8192",
         "Rectangular", 40, 0, false},
        {"stored levels, window and colour",
         {{"WATERFALL_maxDB", "90"}, {"WATERFALL_minDB", "30"}, {"WATERFALL_windowPopup", "1"},
          {"colorWaterfallPlot", "1"}, {"waterfallStartingFreq", "100.5"}},
         "100.5", "20000", "10", "10", 13, "8192", "Hann", 30, 90, true},
        {"frequencies and gain NaN: their first-run values",
         {{"waterfallStartingFreq", "nan"}, {"waterfallEndingFreq", "nan"}, {"waterfallGain", "-nan"}},
         "0", "20000", "10", "10", 13, "8192", "Rectangular", 25, 75, false},
        {"end and gain 0",
         {{"waterfallEndingFreq", "0"}, {"waterfallGain", "0"}, {"waterfallSpeedup", "7"}},
         "0", "5000", "1", "1", 13, "8192", "Rectangular", 25, 75, false},
        {"beyond the engine",
         {{"fftSizeLog2", "40"}, {"waterfallSpeedup", "5000"}, {"WATERFALL_fftSizePopup", "99"},
          {"WATERFALL_windowPopup", "-4"}},
         "0", "20000", "10", "1536", 17, "131072", "Rectangular", 25, 75, false},
        {"speedup beyond a small size",
         {{"fftSizeLog2", "7"}, {"waterfallSpeedup", "300"}, {"WATERFALL_fftSizePopup", "1"}},
         "0", "20000", "10", "128", 7, "128", "Rectangular", 25, 75, false},
        {"right channel", {{"WATERFALL_channelPopup", "2"}}, "0", "20000", "10", "10", 13, "8192", "Rectangular",
         25, 75, false, "Right"},
        // Unlike the other popups, a channel item beyond the popup is not its nearest one.
        {"channel beyond the popup", {{"WATERFALL_channelPopup", "7"}}, "0", "20000", "10", "10", 13, "8192",
         "Rectangular", 25, 75, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool firstRun = std::string_view(c.name) == "first run";
        WaterfallWindowFixture fixture;
        if (!firstRun) {
            fixture.Store(kUsedStore);
            fixture.Store(c.stored);
        }
        fixture.app.Start();
        WaterfallController& window = fixture.Open();
        const WaterfallSettings& settings = window.waterfall().settings;
        EXPECT_EQ(window.ui.startFreqText->text(), QLatin1String(c.start));
        EXPECT_EQ(window.ui.endFreqText->text(), QLatin1String(c.end));
        EXPECT_EQ(window.ui.gainText->text(), QLatin1String(c.gain));
        EXPECT_EQ(window.ui.speedupText->text(), QLatin1String(c.speedup));
        EXPECT_EQ(settings.startHz.load(), QByteArray(c.start).toDouble());
        EXPECT_EQ(settings.endHz.load(), QByteArray(c.end).toDouble());
        EXPECT_EQ(settings.gain.load(), QByteArray(c.gain).toDouble());
        EXPECT_EQ(settings.speedup.load(), QByteArray(c.speedup).toInt());
        EXPECT_EQ(settings.fftSizeLog2.load(), c.fftSizeLog2);
        EXPECT_EQ(window.ui.fftSizePopup->count(), 12);
        EXPECT_EQ(window.ui.fftSizePopup->currentText(), QLatin1String(c.fftSizeTitle));
        // Until the first buffer the readout counts with the size the popup shows.
        EXPECT_EQ(window.waterfall().engine.waterfallFftLen.load(), QByteArray(c.fftSizeTitle).toDouble());
        EXPECT_EQ(window.ui.windowPopup->count(), 10);
        EXPECT_EQ(window.ui.windowPopup->currentText(), QLatin1String(c.windowTitle));
        EXPECT_EQ(settings.windowType.load(), window.ui.windowPopup->currentIndex());
        EXPECT_EQ(window.ui.channelPopup->count(), 3);
        EXPECT_EQ(window.ui.channelPopup->currentText(), QLatin1String(c.channelTitle));
        EXPECT_EQ(int(settings.channels.load()), window.ui.channelPopup->currentIndex());
        EXPECT_EQ(window.ui.minDbSlider->value(), c.minDb);
        EXPECT_EQ(window.ui.maxDbSlider->value(), c.maxDb);
        EXPECT_EQ(window.ui.colorButton->isChecked(), c.color);
        EXPECT_EQ(window.ui.inputPanel->soundInputVolume2->value(), firstRun ? 700 : 0);

        // The first buffer switches the engine to 2^fftSizeLog2, whatever the popup shows.
        fixture.Feed(1);
        EXPECT_EQ(window.waterfall().engine.waterfallFftLen.load(), double(std::int64_t{1} << c.fftSizeLog2));
    }
}

TEST(WaterfallWindowTest, TheWindowOpensFromItsMenuItemAndKeepsRunningWhenClosed)
{
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    LogCapture log;
    QAction* item = fixture.app.MenuItem(QStringLiteral("Wa&terfall"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+4")));
    item->trigger();
    WaterfallController& window = fixture.Open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sonarith Waterfall"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(log.CountStartingWith("waterfall: WaterfallController("), 1);
    EXPECT_TRUE(log.Contains("- (void)init"));
    EXPECT_TRUE(log.Contains("BuildNewWindowCoeffs 1 N=8192"));
    EXPECT_TRUE(log.Contains("bytesPerRow: 6144"));
    // The controls the window does without are not shown; play-through is.
    for (QWidget* hidden : std::initializer_list<QWidget*>{window.ui.filenameText, window.ui.timestampButton,
                                                          window.ui.mouseHzText, window.ui.signalKHzText})
        EXPECT_FALSE(hidden->isVisible()) << qPrintable(hidden->objectName());
    EXPECT_TRUE(window.ui.playthruButton->isVisible());
    EXPECT_EQ(window.ui.mainView->cursor().shape(), Qt::CrossCursor);

    fixture.ShowAndDraw(window);  // lines are painted once the view has its size
    fixture.Feed(2);
    const WaterfallImage& image = window.ui.mainView->image();
    const std::uint64_t before = image.linesPainted();
    EXPECT_GT(before, 0u);
    window.close();
    EXPECT_FALSE(window.isVisible());
    fixture.Feed(2);
    EXPECT_GT(image.linesPainted(), before);  // the stream runs on

    item->trigger();
    EXPECT_EQ(&fixture.Open(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(log.CountStartingWith("waterfall: WaterfallController("), 1);
    EXPECT_EQ(fixture.app.audio().queuesCreated, 2);  // the generator's and the waterfall's, once each
}

// The frequency and gain fields take what can be part of a number and nothing else.
TEST(WaterfallWindowTest, TheNumberFieldsRefuseLettersAndBlanks)
{
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    WaterfallController& window = fixture.Open();
    for (QLineEdit* field : {window.ui.startFreqText, window.ui.endFreqText, window.ui.gainText}) {
        field->clear();
        QTest::keyClicks(field, QStringLiteral("5 0x0k"));
        EXPECT_EQ(field->text(), QStringLiteral("500"));
    }
    EXPECT_EQ(window.waterfall().settings.startHz.load(), 500.0);
}

// Every control reaches the engine and the image, with its log line; quitting saves the keys,
// and the next run finds the window as it was left.
TEST(WaterfallWindowTest, ControlsReachTheEngineAndComeBackAfterARestart)
{
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    WaterfallController& window = fixture.Open();
    const WaterfallSettings& settings = window.waterfall().settings;
    LogCapture log;

    window.ui.startFreqText->setText(QStringLiteral("100"));
    window.ui.endFreqText->setText(QStringLiteral("8000.5"));
    window.ui.gainText->setText(QStringLiteral("2.5"));
    window.ui.speedupText->setText(QStringLiteral("4"));
    EXPECT_EQ(settings.startHz.load(), 100.0);
    EXPECT_EQ(settings.endHz.load(), 8000.5);
    EXPECT_EQ(settings.gain.load(), 2.5);
    EXPECT_EQ(settings.speedup.load(), 4);
    for (const char* trace : {"startFreqTextChanged", "endFreqTextChanged", "gainTextChanged", "speedupTextChanged"})
        EXPECT_TRUE(log.Contains(trace)) << trace;

    window.ui.fftSizePopup->setCurrentIndex(9);
    emit window.ui.fftSizePopup->activated(9);
    EXPECT_TRUE(log.Contains("doFFTSize 15"));
    EXPECT_EQ(settings.fftSizeLog2.load(), 15);
    window.ui.windowPopup->setCurrentIndex(6);
    emit window.ui.windowPopup->activated(6);
    EXPECT_TRUE(log.Contains("doWindow windowType 6"));
    EXPECT_EQ(settings.windowType.load(), 6);
    window.ui.channelPopup->setCurrentIndex(2);
    emit window.ui.channelPopup->activated(2);
    EXPECT_TRUE(log.Contains("doChannel 2"));
    EXPECT_EQ(settings.channels.load(), InputChannels::kRight);

    // The colour and the levels follow their controls at the next meter tick.
    window.ui.colorButton->setChecked(true);
    window.ui.minDbSlider->setValue(30);
    window.ui.maxDbSlider->setValue(90);
    EXPECT_EQ(settings.colorPlot.load(), 0);
    fixture.WaitForMeterTick(window);
    EXPECT_EQ(settings.colorPlot.load(), 1);
    EXPECT_EQ(settings.minDB.load(), 30.0f);
    EXPECT_EQ(settings.maxDB.load(), 90.0f);
    EXPECT_EQ(window.ui.minDBText->text(), QStringLiteral("Min dB: 30"));
    EXPECT_EQ(window.ui.maxDBText->text(), QStringLiteral("Max dB: 90"));
    window.ui.inputPanel->soundInputVolume2->setValue(250);
    window.setGeometry(40, 50, 900, 620);
    const QRect frame = window.geometry();

    fixture.app.Quit();
    const std::pair<const char*, const char*> saved[] = {
        {"waterfallStartingFreq", "100"}, {"waterfallEndingFreq", "8000.5"}, {"waterfallGain", "2.5"},
        {"waterfallSpeedup", "4"},        {"waterfallReceiverkHz", "0"},     {"fftSizeLog2", "15"},
        {"WATERFALL_inputPopup", "0"},    {"WATERFALL_fftSizePopup", "9"},   {"WATERFALL_windowPopup", "6"},
        {"soundInputVolume", "250"},      {"WATERFALL_maxDB", "90"},         {"WATERFALL_minDB", "30"},
        {"colorWaterfallPlot", "1"},      {"WATERFALL_channelPopup", "2"},
    };
    for (const auto& [key, value] : saved)
        EXPECT_EQ(fixture.app.StoredText(QLatin1String(key)), QLatin1String(value)) << key;

    fixture.app.Start();
    WaterfallController& again = fixture.Open();
    EXPECT_EQ(again.ui.startFreqText->text(), QStringLiteral("100"));
    EXPECT_EQ(again.ui.endFreqText->text(), QStringLiteral("8000.5"));
    EXPECT_EQ(again.ui.speedupText->text(), QStringLiteral("4"));
    EXPECT_EQ(again.ui.fftSizePopup->currentText(), QStringLiteral("32768"));
    EXPECT_EQ(again.ui.windowPopup->currentText(), QStringLiteral("Blackman"));
    EXPECT_EQ(again.ui.channelPopup->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(again.waterfall().settings.channels.load(), InputChannels::kRight);
    EXPECT_TRUE(again.ui.colorButton->isChecked());
    EXPECT_EQ(again.ui.minDbSlider->value(), 30);
    EXPECT_EQ(again.ui.maxDbSlider->value(), 90);
    EXPECT_EQ(again.ui.inputPanel->soundInputVolume2->value(), 250);
    EXPECT_EQ(again.geometry(), frame);
}

// A speedup typed below 1 or as text works as 1 and is saved as the field's integer; when
// editing ends, the field shows the speedup the engine uses.
TEST(WaterfallWindowTest, TheSpeedupFieldShowsTheSpeedupInForce)
{
    struct Case {
        const char* typed;
        std::int32_t speedup;   // while typed
        const char* saved;      // if quitting now
        const char* finished;   // the field once editing ends
    } const cases[] = {
        {"0", 1, "0", "1"},       {"-3", 1, "-3", "1"},          {"ten", 1, "0", "1"},
        {"12.9", 12, "12", "12"}, {"5000", 5000, "5000", "1536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        WaterfallWindowFixture fixture;
        fixture.app.Start();
        WaterfallController& window = fixture.Open();
        window.ui.speedupText->setText(QLatin1String(c.typed));
        EXPECT_EQ(window.waterfall().settings.speedup.load(), c.speedup);
        fixture.app.Quit();
        EXPECT_EQ(fixture.app.StoredText(QStringLiteral("waterfallSpeedup")), QLatin1String(c.saved));
        emit window.ui.speedupText->editingFinished();
        EXPECT_EQ(window.ui.speedupText->text(), QLatin1String(c.finished));
    }
    // A smaller transform lowers a speedup it cannot carry.
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    WaterfallController& window = fixture.Open();
    window.ui.speedupText->setText(QStringLiteral("100"));
    window.ui.fftSizePopup->setCurrentIndex(0);
    emit window.ui.fftSizePopup->activated(0);
    EXPECT_EQ(window.ui.speedupText->text(), QStringLiteral("64"));
    EXPECT_EQ(window.waterfall().settings.speedup.load(), 64);
}

QMouseEvent Press(Qt::MouseButton button, QPointF at)
{
    return QMouseEvent(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
}

// Speedup 10 at N 8192: a right click, then a left click 100 units to its right, reads
// 1857.6 ms; a left click before any right click measures from x = 0. The bottom row reads
// the start of the range.
TEST(WaterfallWindowTest, ClicksReadFrequencyAndTime)
{
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    WaterfallController& window = fixture.Open();
    fixture.ShowAndDraw(window);
    WaterfallView& view = *window.ui.mainView;
    const int height = view.height();
    LogCapture log;

    QMouseEvent first = Press(Qt::LeftButton, {50.5, height - 0.5});
    QCoreApplication::sendEvent(&view, &first);
    EXPECT_EQ(window.ui.mouseFrequencyText->text(), QStringLiteral("0 Hz  928.798 mSec"));
    EXPECT_TRUE(log.Contains("mouseDown 0  0  20000  " + QByteArray::number(20000.0f / height, 'g', 6).toStdString() +
                             "  "));

    QMouseEvent mark = Press(Qt::RightButton, {200, 10});
    QCoreApplication::sendEvent(&view, &mark);
    EXPECT_TRUE(log.Contains("rightMouseDown 200 " + std::to_string(height - 11)));
    QMouseEvent second = Press(Qt::LeftButton, {300, 0});
    QCoreApplication::sendEvent(&view, &second);
    const FrequencyReadout top = ReadFrequency(float(height - 1), 0, 20000, height);
    EXPECT_EQ(window.ui.mouseFrequencyText->text(),
              QStringLiteral("%1 Hz  1857.6 mSec").arg(sonarith::TruncateToInt<int>(top.hz)));
    EXPECT_TRUE(log.Contains("setMouseHz " + QByteArray::number(top.hz, 'g', 6).toStdString() +
                             " Hz deltaX 100  pixels/sec 53.833   milliseconds: 1857.6 "));
}

TEST(WaterfallWindowTest, SavePictureWritesTheShownPictureUnderATimestampedName)
{
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    WaterfallController& window = fixture.Open();
    fixture.ShowAndDraw(window);
    fixture.Feed(3);
    RunEventsFor(100);  // the picture on show takes the lines in
    LogCapture log;

    const QString path = fixture.app.folder.filePath(QStringLiteral("picture.png"));
    fixture.app.dialogs.answers = {path};
    window.ui.savePictureButton->click();
    EXPECT_TRUE(log.Contains("doTimestamp"));
    ASSERT_EQ(fixture.app.dialogs.proposedNames.size(), 1);
    const QString proposed = fixture.app.dialogs.proposedNames[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.png$"))
                    .match(proposed)
                    .hasMatch())
        << qPrintable(proposed);
    EXPECT_EQ(window.ui.filenameText->text(), proposed);
    EXPECT_TRUE(fixture.app.dialogs.errors.isEmpty());

    // The file holds the scale, the image's shown rows at 1:1 and the legend.
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), window.ui.plotArea->size());
    const WaterfallView& view = *window.ui.mainView;
    const int left = view.x();
    std::vector<std::uint8_t> rgba(std::size_t(view.height()) * WaterfallImage::kBytesPerRow);
    ASSERT_TRUE(view.image().copyRows(WaterfallImage::kHeight - view.height(), view.height(), rgba.data()).whole);
    int painted = 0;
    for (int y = 0; y < view.height(); y += 7) {
        for (const int x : {view.width() - 1, view.width() - 10, view.width() / 2}) {
            const std::uint8_t* pixel = &rgba[std::size_t(y) * WaterfallImage::kBytesPerRow + std::size_t(x) * 4];
            ASSERT_EQ(saved.pixel(left + x, y), qRgb(pixel[0], pixel[1], pixel[2])) << x << ", " << y;
            painted += pixel[3] != 0;
        }
    }
    EXPECT_GT(painted, 0);
    // The legend's bar: the brightest grey at its top, black at its bottom.
    const int bar = window.ui.levelLegend->x() + 12;
    EXPECT_EQ(saved.pixel(bar, 1), qRgb(254, 254, 254));
    EXPECT_EQ(saved.pixel(bar, saved.height() - 2), qRgb(0, 0, 0));

    // A file that cannot be written tells the user; a cancelled dialog writes nothing.
    fixture.app.dialogs.answers = {fixture.app.folder.filePath(QStringLiteral("no/such/folder/picture.png"))};
    window.doSavePicture();
    ASSERT_EQ(fixture.app.dialogs.errors.size(), 1);
    EXPECT_TRUE(fixture.app.dialogs.errors[0].startsWith(QStringLiteral("Picture Not Saved: ")))
        << qPrintable(fixture.app.dialogs.errors[0]);
    EXPECT_TRUE(fixture.app.dialogs.errors[0].contains(QStringLiteral("no/such/folder/picture.png")));
    window.doSavePicture();
    EXPECT_EQ(fixture.app.dialogs.errors.size(), 1);
}

// What reaches the screen as the picture scrolls, each repaint moving what is there and
// painting only the columns that came in, is the image, pixel for pixel.
TEST(WaterfallWindowTest, TheScreenShowsTheImageAsItScrolls)
{
    WaterfallWindowFixture fixture;
    WaterfallController& window = fixture.OpenShownForNoise();
    for (int buffer = 0; buffer < 8; ++buffer) {
        fixture.Feed(1, Noise(1000 + 1500 * buffer));
        RunEventsFor(40);
    }
    const WaterfallView& view = *window.ui.mainView;
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    const QPoint corner = view.mapTo(&window, QPoint(0, 0));
    std::vector<std::uint8_t> rgba(std::size_t(view.height()) * WaterfallImage::kBytesPerRow);
    ASSERT_TRUE(view.image().copyRows(WaterfallImage::kHeight - view.height(), view.height(), rgba.data()).whole);
    ASSERT_GT(view.image().linesPainted(), 60u);
    std::set<int> greys;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            const std::uint8_t* pixel = &rgba[std::size_t(y) * WaterfallImage::kBytesPerRow + std::size_t(x) * 4];
            ASSERT_EQ(screen.pixel(corner.x() + x, corner.y() + y), qRgb(pixel[0], pixel[1], pixel[2]))
                << x << ", " << y;
            greys.insert(pixel[0]);
        }
    EXPECT_GT(greys.size(), 20u);  // a picture that tells columns apart
}

// The popup changes what the engine takes from the next buffer on, the stream running: noise
// on the left only paints bright lines with left plus right and with left, dark ones with right.
TEST(WaterfallWindowTest, TheChannelPopupChoosesTheChannelsAnalysedWhileTheStreamRuns)
{
    WaterfallWindowFixture fixture;
    WaterfallController& window = fixture.OpenShownForNoise();
    std::vector<std::int16_t> leftOnly = Noise();
    leftOnly.push_back(0);  // an even count: the pattern keeps the left in the left
    for (std::size_t i = 1; i < leftOnly.size(); i += 2)
        leftOnly[i] = 0;

    const WaterfallView& view = *window.ui.mainView;
    const auto newestBrightness = [&](int item) {
        window.ui.channelPopup->setCurrentIndex(item);
        emit window.ui.channelPopup->activated(item);
        // The first buffer's lines may still hold samples taken before the change.
        fixture.Feed(2, leftOnly);
        std::vector<std::uint8_t> rgba(std::size_t(view.height()) * WaterfallImage::kBytesPerRow);
        EXPECT_TRUE(view.image().copyRows(WaterfallImage::kHeight - view.height(), view.height(), rgba.data()).whole);
        int sum = 0;
        for (int y = 0; y < view.height(); ++y)
            sum += rgba[std::size_t(y) * WaterfallImage::kBytesPerRow + std::size_t(view.width() - 1) * 4];
        return sum;
    };
    const int both = newestBrightness(0);
    EXPECT_GT(both, 50 * view.height());
    EXPECT_EQ(newestBrightness(2), 0);
    EXPECT_GT(newestBrightness(1), both / 2);
    EXPECT_GT(newestBrightness(0), both / 2);
}

// Play-through follows the checkbox on the waterfall's own input device (not the first device
// of the list, a speaker here), three channels, and moves with the stream to another device.
TEST(WaterfallWindowTest, PlayThroughRoutesTheChosenInputDevice)
{
    WaterfallWindowFixture fixture;
    fixture.app.Start();
    fixture.app.audio().devices.push_back(FakeDevice{.id = 4, .name = "Line In", .uid = "line-in", .inputBuffers = {2}});
    WaterfallController& window = fixture.Open();
    ASSERT_EQ(window.ui.inputPanel->inputPopup->count(), 2);
    LogCapture log;

    window.ui.playthruButton->click();
    EXPECT_TRUE(log.Contains("doPlayThru 1"));
    EXPECT_EQ(log.Count("set kAudioDevicePropertyPlayThru err=0  1.000000lag"), 3);
    std::map<AudioDeviceID, std::uint32_t>& playThrough = fixture.app.audio().playThrough;
    EXPECT_EQ(playThrough.count(1), 0u);
    EXPECT_EQ(playThrough[2], 1u);

    window.ui.inputPanel->inputPopup->setCurrentIndex(1);
    emit window.ui.inputPanel->inputPopup->activated(1);
    EXPECT_EQ(playThrough[2], 0u);
    EXPECT_EQ(playThrough[4], 1u);

    window.ui.playthruButton->click();
    EXPECT_TRUE(log.Contains("doPlayThru 0"));
    EXPECT_EQ(playThrough[4], 0u);
    // Its state is not kept.
    window.ui.playthruButton->click();
    fixture.app.Quit();
    for (const QString& key : QSettings(fixture.app.StorePath(), QSettings::IniFormat).allKeys())
        EXPECT_FALSE(key.contains(QStringLiteral("thru"), Qt::CaseInsensitive)) << qPrintable(key);
}

// On the built-in loopback there is nothing to play through: the box cannot be ticked, and
// says why.
TEST(WaterfallWindowTest, PlayThroughIsNotOfferedOnTheLoopback)
{
    WaterfallWindowFixture fixture;
    fixture.app.StartOnLoopback();
    WaterfallController& window = fixture.Open();
    EXPECT_FALSE(window.ui.playthruButton->isEnabled());
    EXPECT_TRUE(window.ui.playthruButton->toolTip().contains(QStringLiteral("loopback")));
    window.ui.playthruButton->click();
    EXPECT_FALSE(window.ui.playthruButton->isChecked());
}

// The generator's 1000 Hz tone, played into the built-in loopback and heard by the waterfall
// in real time, is brightest on the row the frequency scale puts its 1000 Hz tick on.
TEST(WaterfallWindowTest, ALiveToneLandsOnTheRowOfItsTick)
{
    WaterfallWindowFixture fixture;
    fixture.Store({{"Enabled0", "1"},           {"Freq0", "1000"},
                   {"VolL0", "0.5"},            {"VolR0", "0.5"},
                   {"waterfallEndingFreq", "5000"}, {"waterfallGain", "1"},
                   {"waterfallSpeedup", "1"},   {"fftSizeLog2", "13"},
                   {"WATERFALL_fftSizePopup", "7"}, {"WATERFALL_windowPopup", "1"},
                   {"WATERFALL_minDB", "25"},   {"WATERFALL_maxDB", "150"}});
    fixture.app.StartOnLoopback();
    WaterfallController& window = fixture.Open();
    fixture.ShowAndDraw(window);
    WaterfallView& view = *window.ui.mainView;
    ASSERT_EQ(window.ui.frequencyScale->height(), view.height());
    const WaterfallImage& image = view.image();
    // Lines from before the tone reached the loopback are silent: wait for a few more.
    ASSERT_TRUE(RunEventsUntil([&] { return image.linesPainted() >= 6; }, 10000));

    const int height = view.height();
    std::vector<std::uint8_t> rgba(std::size_t(height) * WaterfallImage::kBytesPerRow);
    ASSERT_TRUE(image.copyRows(WaterfallImage::kHeight - height, height, rgba.data()).whole);
    const std::size_t newest = std::size_t(view.width() - 1) * 4;
    int brightestRow = -1, brightest = -1;
    for (int row = 0; row < height; ++row) {
        const int grey = rgba[std::size_t(height - 1 - row) * WaterfallImage::kBytesPerRow + newest];
        if (grey > brightest) {
            brightest = grey;
            brightestRow = row;
        }
    }
    const std::vector<FrequencyTick> ticks = FrequencyTicks(0, 5000, height, 36);
    const auto tick = std::find_if(ticks.begin(), ticks.end(), [](const FrequencyTick& t) { return t.hz == 1000; });
    ASSERT_NE(tick, ticks.end());
    // The tone's energy lies in the two bins on either side of 1000 Hz; where a row boundary
    // falls between them (as the view's height decides), the row below may hold the brighter.
    EXPECT_LE(std::abs(brightestRow - tick->row), 1) << "brightest level " << brightest;
    EXPECT_GT(brightest, 100);
}

} // namespace
