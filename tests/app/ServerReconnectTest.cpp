// The application on a private sound server of the test's own, which the test freezes, kills
// and brings back: the window never waits for the server, the user is told in the window
// when the output device goes, and the stream is bound to it again when it is back.

#include "AppTestSupport.h"

#include "audio/SystemAudioServices.h"
#include "generator/WindowControl.h"
#include "generator/WindowView.h"
#include "recorder/Recorder.h"
#include "recorder/WavHeader.h"
#include "support/ProgramRun.h"
#include "support/SoundServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Longer than a loss and a return take to be found (a frozen server: the heartbeat's 4 s, the
// connector's next attempts).
constexpr int kPatienceMilliseconds = 30000;
constexpr const char* kSinkName = "Null Output"; // the private server's sink "private"
// Well above the silence of a null sink's monitor, well below the generator's one tone.
constexpr int kToneThreshold = 1000;
constexpr std::uint64_t kSecondOfBytes = 44100 * 4;
// A killed server went away; a frozen one is still there but stopped answering.
QString GoneNotice(bool killed)
{
    return QStringLiteral("The output device “Null Output” is gone: %1. Sonarith plays on it again as soon as it "
                          "is back.")
        .arg(killed ? QStringLiteral("the sound server went away") : QStringLiteral("the sound server stopped answering"));
}
const QString kBackNotice = QStringLiteral("The output device “Null Output” is back.");

std::unique_ptr<AudioServices> ServicesOn(const PrivateServer& server)
{
    return std::make_unique<SystemAudioServices>(AudioMode::Auto, server.Address());
}

bool WaitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, kPatienceMilliseconds);
}

bool HoldsTone(const char* bytes, std::size_t size)
{
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes);
    return std::any_of(samples, samples + size / sizeof(std::int16_t),
                       [](std::int16_t s) { return std::abs(s) > kToneThreshold; });
}

bool HoldsTone(const QByteArray& bytes)
{
    return HoldsTone(bytes.constData(), std::size_t(bytes.size()));
}

// Whether the private sink's monitor, read by the server's own recorder, holds a tone within
// a few tries of two seconds (the null sink takes a moment to start on a new stream).
bool MonitorHearsTheTone(const PrivateServer& server)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ProgramRun run = RunProgram({"timeout", "2", "parec", "--server=" + server.Address(),
                                           "--device=private.monitor", "--raw", "--format=s16le", "--rate=44100",
                                           "--channels=2", "--latency-msec=20"});
        if (HoldsTone(run.out.data(), run.out.size()))
            return true;
    }
    return false;
}

TEST(ServerReconnect, TheWindowShowsBeforeAFrozenServerAnswersAndItsDevicesComeWithTheAnswer)
{
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "could not start a private sound server";
    server.Stop();
    LogCapture log;
    AppFixture fixture;
    WindowControl& window = fixture.Start(ServicesOn(server)).windowControl();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.outputPopup->count(), 0);
    EXPECT_EQ(window.outputNotice->text(), QStringLiteral("Waiting for the sound server to answer…"));
    EXPECT_FALSE(log.Contains("GetInputDevices"));

    server.Continue();
    ASSERT_TRUE(WaitFor([&] { return log.ContainsPart("Device: "); }));
    EXPECT_TRUE(log.Contains("Device: Null Output id 1 UID: private"));
    EXPECT_EQ(window.outputPopup->currentText(), QLatin1String(kSinkName));
    EXPECT_TRUE(window.outputNotice->text().isEmpty());
    // The start-up's lines in their usual order, only later.
    const std::vector<std::string> lines = log.From("BuildControls");
    const auto listed = std::find(lines.begin(), lines.end(), "GetInputDevices");
    EXPECT_NE(std::find(listed, lines.end(), "Start Sound"), lines.end());
}

enum class Loss { Killed, Frozen };

// Plays a tone into the private sink and records it, loses the server and brings it back
// (started again, or let go on).
void LoseAndBringBackTheServerWhileRecording(Loss loss)
{
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "could not start a private sound server";
    AppFixture fixture;
    const QString path = fixture.folder.filePath(QStringLiteral("across the loss.wav"));
    fixture.dialogs.answers = {path};
    Application& app = fixture.Start(ServicesOn(server));
    WindowControl& window = app.windowControl();
    ASSERT_TRUE(WaitFor([&] { return window.outputPopup->count() == 2; }));
    window.view->enabledButtons[0]->setChecked(true); // a 1000 Hz sine at full level
    window.doRecordingFileMenu();
    ASSERT_TRUE(IsRecording(app.recorder()));
    // The null sink takes a moment to ask for its first buffers.
    ASSERT_TRUE(WaitFor([&] { return app.recorder().recordedBytes >= kSecondOfBytes; }));
    EXPECT_TRUE(MonitorHearsTheTone(server));
    EXPECT_TRUE(window.outputNotice->text().isEmpty());

    if (loss == Loss::Killed)
        server.Kill();
    else
        server.Stop();
    const QString goneNotice = GoneNotice(loss == Loss::Killed);
    ASSERT_TRUE(WaitFor([&] { return window.outputNotice->text() == goneNotice; }));
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty()) << "no message box";
    QTest::qWait(1000); // the recording's last drain before the loss
    const std::uint64_t recordedAtLoss = app.recorder().recordedBytes;
    // Choosing another device meanwhile ends the wait; choosing the lost one again waits again.
    window.outputPopup->setCurrentIndex(1);
    window.doInputDevice();
    EXPECT_TRUE(window.outputNotice->text().isEmpty());
    window.outputPopup->setCurrentIndex(0);
    window.doInputDevice();
    EXPECT_EQ(window.outputNotice->text(), goneNotice);

    if (loss == Loss::Killed)
        ASSERT_TRUE(server.Start());
    else
        server.Continue();
    ASSERT_TRUE(WaitFor([&] { return window.outputNotice->text() == kBackNotice; }));
    const std::uint64_t recordedAtReturn = app.recorder().recordedBytes;
    EXPECT_EQ(window.outputPopup->currentText(), QLatin1String(kSinkName));
    ASSERT_TRUE(WaitFor([&] { return app.recorder().recordedBytes >= recordedAtReturn + kSecondOfBytes; }));
    EXPECT_TRUE(MonitorHearsTheTone(server)) << "the stream plays on the sink again";
    window.doStopRecordingFileMenu();
    const QByteArray file = ReadFile(path);
    ExpectValidWav(file);
    const qsizetype header = qsizetype(kWavHeaderBytes);
    EXPECT_TRUE(HoldsTone(file.mid(header, qsizetype(recordedAtLoss)))) << "played before the loss";
    EXPECT_TRUE(HoldsTone(file.mid(header + qsizetype(recordedAtReturn)))) << "played after the return";
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty()) << fixture.dialogs.errors.join(u'\n').toStdString();
}

TEST(ServerReconnect, AKilledServersOutputIsToldInTheWindowAndBoundAgainOnReturnAndTheRecordingStaysValid)
{
    LoseAndBringBackTheServerWhileRecording(Loss::Killed);
}

TEST(ServerReconnect, AFrozenServersOutputIsToldInTheWindowAndBoundAgainWhenItGoesOn)
{
    LoseAndBringBackTheServerWhileRecording(Loss::Frozen);
}

} // namespace
