/*
 * Records the application's output through its menus and compares the WAV data byte for byte with
 * a second generator set up the same way. Pumping output moves the signal on and fills the
 * recorder's ring; a timer tick, a stop or a quit writes the ring to the file. Because both
 * generators start from the same state, buffer positions in the file can be matched with those
 * rendered by the reference. The last tests check which device the output is bound to and that a
 * change of device keeps the phase.
 */
#include "AppTestSupport.h"
#include "RunEventsUntil.h"

#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "generator/WindowControl.h"
#include "generator/WindowView.h"
#include "recorder/Recorder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int kHeaderBytes = 44;

// Copies the samples in memory order, which is the WAV byte order on a little-endian machine. As
// it is a copy, a temporary vector may be passed.
QByteArray Bytes(const std::vector<std::int16_t>& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(std::int16_t)));
}

// Channel 0 plays a 1000 Hz sine, channel 1 pink noise: what a fresh generator set the same
// way renders, buffer for buffer.
class RecordingTest : public testing::Test {
protected:
    void SetUp() override
    {
        fixture.Start();
        WindowControl& window = fixture.app().windowControl();
        window.view->enabledButtons[0]->setChecked(true);
        window.view->enabledButtons[1]->setChecked(true);
        window.view->typePopups[1]->setCurrentIndex(5);
        // The reference gets through its atomics what the window's controls set in the
        // application. All of it must be done before the first buffer is rendered, or the two
        // signals part from the start.
        ApplyFirstRunChannels(reference);
        reference.rows.enabledState[0].store(1);
        reference.rows.enabledState[1].store(1);
        reference.rows.typeIndex[1].store(5);
    }

    QAction& Start() { return *fixture.MenuItemWithTag(kStartRecordingTag); }
    QAction& Stop() { return *fixture.MenuItemWithTag(kStopRecordingTag); }

    AppFixture fixture;
    Generator reference;
};

TEST_F(RecordingTest, ARecordingMadeThroughTheMenusHoldsExactlyTheRenderedBuffers)
{
    // Twelve buffers are 4 played before the recording, 3 up to the first tick and 5 up to the
    // stop. A buffer is 10000 samples or 20000 bytes, so the file must hold bytes 80000 to 239999
    // of these.
    const std::vector<std::int16_t> expected = RenderBuffers(reference, 12);
    // What plays before the recording starts is not in it.
    EXPECT_EQ(Bytes(fixture.PumpOutput(4)), Bytes(expected).left(4 * 20000));

    const QString path = fixture.folder.filePath(QStringLiteral("take.wav"));
    fixture.dialogs.answers = {path};
    Start().trigger();
    ASSERT_TRUE(IsRecording(fixture.app().recorder()));
    fixture.PumpOutput(3);
    DrainOnTimer(fixture.app().recorder()); // a tick drains what was played so far
    // Called by hand to refresh the status line. Three buffers are 15000 stereo frames, under a
    // second at 44100 Hz, hence "0:00".
    fixture.app().windowControl().HalfSecTimer();
    EXPECT_EQ(ReadFile(path).size(), kHeaderBytes + 3 * 20000);
    EXPECT_EQ(fixture.app().windowControl().statusLine->text(),
              QStringLiteral("2 channels playing on Speakers · Recording “take.wav”: 0:00"));
    fixture.PumpOutput(5);
    // The test asks for no tick after the last five buffers, so the stop has to write what is
    // still in the ring.
    Stop().trigger();
    fixture.PumpOutput(1); // played after the stop: not recorded

    const QByteArray file = ReadFile(path);
    ExpectValidWav(file);
    EXPECT_EQ(file.mid(kHeaderBytes), Bytes(expected).mid(4 * 20000, 8 * 20000));
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
}

// Muted for a while during a recording: the file holds what was played, silence where it
// was muted, and after the mute the generator plays on exactly as if it had never been.
TEST_F(RecordingTest, AMutedStretchIsRecordedAsSilenceAndTheSignalRunsOnUnderneath)
{
    const std::vector<std::int16_t> expected = RenderBuffers(reference, 6);
    const QString path = fixture.folder.filePath(QStringLiteral("muted.wav"));
    fixture.dialogs.answers = {path};
    Start().trigger();
    QAction& mute = *fixture.MenuItem(QStringLiteral("&Mute Output"));
    std::vector<std::int16_t> played = fixture.PumpOutput(2);
    mute.trigger();
    const std::vector<std::int16_t> muted = fixture.PumpOutput(2);
    mute.trigger();
    const std::vector<std::int16_t> after = fixture.PumpOutput(2);
    Stop().trigger();

    EXPECT_EQ(muted, std::vector<std::int16_t>(2 * 10000, 0));
    QByteArray heard = Bytes(expected);
    // Silences bytes 40000 to 79999, the third and fourth buffers. What follows must be the fifth
    // and sixth: a generator that paused while muted would play the third there and fail.
    heard.replace(2 * 20000, 2 * 20000, QByteArray(2 * 20000, '\0'));
    played.insert(played.end(), muted.begin(), muted.end());
    played.insert(played.end(), after.begin(), after.end());
    EXPECT_EQ(Bytes(played), heard);
    EXPECT_EQ(ReadFile(path).mid(kHeaderBytes), heard);
}

// Nothing but the application's event loop runs: the recorder's own timer drains the ring.
TEST_F(RecordingTest, TheRecorderDrainsOnTheApplicationsRunLoop)
{
    const QString path = fixture.folder.filePath(QStringLiteral("paced.wav"));
    fixture.dialogs.answers = {path};
    Start().trigger();
    fixture.PumpOutput(2);
    // Waits for 40044 bytes, the header and two buffers, for up to the helper's default of 3
    // seconds.
    EXPECT_TRUE(RunEventsUntil([&] { return ReadFile(path).size() == kHeaderBytes + 2 * 20000; }));
    EXPECT_EQ(ReadFile(path).mid(kHeaderBytes), Bytes(RenderBuffers(reference, 2)));
}

TEST_F(RecordingTest, ARecordingStillOpenAtQuitIsFinished)
{
    const QString path = fixture.folder.filePath(QStringLiteral("left open.wav"));
    fixture.dialogs.answers = {path};
    Start().trigger();
    fixture.PumpOutput(6);
    // Six buffers are played without a tick from the test, so quitting must both write them and
    // leave the header with the right length.
    fixture.Quit();
    EXPECT_FALSE(IsRecording(fixture.app().recorder()));
    const QByteArray file = ReadFile(path);
    ExpectValidWav(file);
    EXPECT_EQ(file.size(), kHeaderBytes + 6 * 20000);
    EXPECT_EQ(file.mid(kHeaderBytes), Bytes(RenderBuffers(reference, 6)));
}

TEST_F(RecordingTest, AFailedWriteDuringARecordingTellsTheUserAndLeavesAValidFile)
{
    const QString path = fixture.folder.filePath(QStringLiteral("take.wav"));
    fixture.dialogs.answers = {path};
    Start().trigger();
    fixture.PumpOutput(2);
    DrainOnTimer(fixture.app().recorder());

    // The disk fills up under the recording: no file may grow beyond 50000 bytes.
    constexpr rlim_t kFileLimit = 50000;
    rlimit unlimited{};
    // The old limits are kept to be put back later. The hard limit stays as it is, since an
    // unprivileged process could not raise it again.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    // By default this signal ends the process. When it is ignored, the write past the limit fails
    // with an error that the recorder can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{kFileLimit, unlimited.rlim_max};
    QString statusBehindTheMessage;
    bool startEnabledBehindTheMessage = false;
    // Runs while the error message is up, which is the one moment to see the window behind it. It
    // refers to locals of this test, so it is cleared below before they go.
    fixture.dialogs.whileShown = [&] {
        statusBehindTheMessage = fixture.app().windowControl().statusLine->text();
        startEnabledBehindTheMessage = Start().isEnabled();
    };
    // The file has 40044 bytes by now, and two more buffers would bring it to 80044, so this drain
    // crosses the limit. The limit covers just these steps, as it holds for the whole process.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    fixture.PumpOutput(2);
    DrainOnTimer(fixture.app().recorder());
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previousHandler);
    fixture.dialogs.whileShown = nullptr;

    EXPECT_FALSE(IsRecording(fixture.app().recorder()));
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    // The message waits for the user; the window behind it already says the recording ended.
    EXPECT_EQ(statusBehindTheMessage.toStdString(), "2 channels playing on Speakers");
    EXPECT_TRUE(startEnabledBehindTheMessage);
    EXPECT_TRUE(fixture.dialogs.errors[0].contains(QStringLiteral("take.wav"))) << qPrintable(fixture.dialogs.errors[0]);
    EXPECT_TRUE(Start().isEnabled());
    EXPECT_FALSE(Stop().isEnabled());
    const QByteArray file = ReadFile(path);
    // What fitted is kept: 50000 less the header is 49956 bytes, or 12489 whole stereo frames.
    EXPECT_EQ(file.size(), qsizetype(kFileLimit));
    ExpectValidWav(file);
    EXPECT_EQ(file.mid(kHeaderBytes), Bytes(RenderBuffers(reference, 4)).left(file.size() - kHeaderBytes));
}

TEST(OutputDeviceTest, AStoredIndexBeyondTheListSelectsTheFirstOutputDevice)
{
    AppFixture fixture;
    // Stored before the start, when the choice is read. With two devices the valid indexes are 0
    // and 1, so 7 falls back to 0.
    fixture.Store(QStringLiteral("MAIN_outputPopup"), QStringLiteral("7"));
    fixture.Start();
    const QComboBox& popup = *fixture.app().windowControl().outputPopup;
    ASSERT_EQ(popup.count(), 2);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("Speakers"));
    EXPECT_EQ(popup.itemText(1), QStringLiteral("Headphones"));
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_EQ(fixture.audio().LastQueue()->device, "speakers");
}

TEST(OutputDeviceTest, ChoosingAnotherDeviceRestartsTheStreamAndKeepsThePhases)
{
    AppFixture fixture;
    fixture.Store(QStringLiteral("MAIN_outputPopup"), QStringLiteral("1"));
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    EXPECT_EQ(fixture.audio().LastQueue()->device, "headphones");
    window.view->enabledButtons[0]->setChecked(true);
    fixture.PumpOutput(3);
    // No output is pumped between this reading and the later one, so the two phases can be
    // compared exactly.
    const double phase = fixture.app().generator().bank.phaseAcc[0].load();
    EXPECT_NE(phase, 0.0);

    LogCapture log;
    window.outputPopup->setCurrentIndex(0);
    // Setting the index in code does not emit the signal Qt sends for a user's choice, so the test
    // calls the handler itself.
    window.doInputDevice();
    EXPECT_TRUE(log.Contains("Stop Sound"));
    EXPECT_TRUE(log.Contains("stopping AQ"));
    EXPECT_TRUE(log.Contains("Device: Speakers id 1 UID: speakers"));
    // A single queue shows that the one for the headphones is gone and not left playing beside the
    // new one.
    ASSERT_EQ(fixture.audio().queues.size(), 1u);
    EXPECT_EQ(fixture.audio().LastQueue()->device, "speakers");
    EXPECT_EQ(fixture.app().generator().bank.phaseAcc[0].load(), phase);
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("MAIN_outputPopup")), QStringLiteral("0"));
}

} // namespace
