#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "AudioTestSupport.h"
#include "support/LogCapture.h"
#include "support/SoundServer.h"
#include "audio/AudioStatusCodes.h"
#include "audio/AudioStream.h"
#include "audio/DeviceList.h"
#include "audio/InputVolume.h"
#include "audio/LoopbackDevice.h"
#include "audio/ManualRunLoop.h"
#include "audio/SystemAudioServices.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr auto kPatience = std::chrono::seconds(20);
// Longer than any call of the main thread takes without waiting on the server, far shorter
// than the server's answer timeout.
constexpr auto kNoWait = std::chrono::milliseconds(500);
// A server that goes on after a freeze is connected to again at the connector's next attempt,
// about a second later: well within this.
constexpr auto kFoundAgain = std::chrono::seconds(5);

// The generator window's lines and the waterfall's.
constexpr StreamStartLines kOutputLines{.logsDevice = true, .startPrint = "AudioQueueStart err %d\n"};
constexpr StreamStartLines kInputLines{.printsEnqueue = true, .startPrint = "zWaterfallQueueIn err %d\n"};

// The device of the side that has the unique identifier, or else an empty one.
DeviceInfo Listed(AudioServices& services, AudioSide side, const std::string& uid)
{
    const std::vector<DeviceInfo> devices = DevicesOnSide(ListDevices(services), side);
    const std::optional<std::size_t> found = FindDevice(devices, uid);
    return found ? devices[*found] : DeviceInfo{};
}

std::chrono::steady_clock::duration Took(const std::function<void()>& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::steady_clock::now() - start;
}

// The services on a private server of the test's own, which the test kills or freezes and
// brings back.
class ServerRestart : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()) << "could not start a private sound server"; }

    // Connects the services, lists the devices, finds the server's sink and its monitor and
    // counts what the watch hears after the first answer.
    void Connect()
    {
        services = std::make_unique<SystemAudioServices>(AudioMode::Auto, server.Address());
        services->WatchDevices(runLoop, [this] { ++changes; });
        ASSERT_TRUE(runLoop.RunUntil([&] { return changes == 1; }, kPatience)) << "the first answer is told";
        changes = 0;
        toSink = Listed(*services, AudioSide::Output, "private");
        fromMonitor = Listed(*services, AudioSide::Input, "private.monitor");
        ASSERT_TRUE(toSink.uid);
        ASSERT_TRUE(fromMonitor.uid);
    }

    // Once the server is back and found again, choosing the devices again brings the streams
    // back on it.
    void ExpectStreamsBackOnTheServer(AudioStream& output, AudioStream& input, Capture& monitor)
    {
        CaptureStdout();
        for (const auto& [stream, device] : {std::pair(&output, &toSink), std::pair(&input, &fromMonitor)}) {
            if (stream->queue())
                stream->stopSound();
            stream->startSound(device);
        }
        const std::string printed = GetCapturedStdout();
        EXPECT_NE(printed.find("AudioQueueStart err 0\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("zWaterfallQueueIn err 0\n"), std::string::npos) << printed;
        std::string uid;
        output.queue()->GetCurrentDevice(uid);
        EXPECT_EQ(uid, "private");
        const int monitorBefore = monitor.buffers;
        EXPECT_TRUE(runLoop.RunUntil([&] { return monitor.buffers >= monitorBefore + 2; }, kPatience));
    }

    PrivateServer server;
    LogCapture log;
    ManualRunLoop runLoop;
    int changes = 0;
    std::unique_ptr<SystemAudioServices> services; // after the run loop its watch posts to
    DeviceInfo toSink, fromMonitor;
};

TEST_F(ServerRestart, StreamsReportTheLossTheLoopbackPlaysOnAndAStartAfterTheReturnWorks)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const DeviceInfo fromLoopback = Listed(*services, AudioSide::Input, LoopbackDevice::kUID);
    ToneSource tone;
    Capture monitor, loopback;
    AudioStream output(kGeneratorStream, *services, runLoop, ToneSource::Render, &tone, kOutputLines);
    AudioStream serverInput(kWaterfallStream, *services, runLoop, Capture::Receive, &monitor, kInputLines);
    AudioStream loopbackInput(kScopeStream, *services, runLoop, Capture::Receive, &loopback);
    CaptureStdout();
    output.startSound(&toSink);
    serverInput.startSound(&fromMonitor);
    loopbackInput.startSound(&fromLoopback);
    ASSERT_TRUE(runLoop.RunUntil([&] { return monitor.buffers >= 1 && loopback.buffers >= 1; }, kPatience));

    server.Kill();
    EXPECT_TRUE(runLoop.RunUntil(
        [&] {
            return log.Contains("Audio output stream on private stopped: the sound server went away (status " +
                                std::to_string(kAudioServerNotRunning) + ")") &&
                   log.ContainsPart("Audio input stream on private.monitor stopped: the sound server went away");
        },
        kPatience));
    const int loopbackBefore = loopback.buffers;
    EXPECT_TRUE(runLoop.RunUntil([&] { return loopback.buffers >= loopbackBefore + 2; }, kPatience));
    EXPECT_TRUE(runLoop.RunUntil([&] { return changes == 1; }, kPatience)) << "the watch hears of the loss";
    EXPECT_TRUE(log.ContainsPart("No sound server ("));

    // Stopping the lost streams returns and says so; starting again fails while there is no server.
    output.stopSound();
    serverInput.stopSound();
    EXPECT_TRUE(log.Contains("AudioQueueStop err " + std::to_string(kAudioServerNotRunning)));
    output.startSound(&toSink);
    EXPECT_NE(GetCapturedStdout().find("AudioQueueStart err 0\n"), std::string::npos)
        << "with the server gone the output falls back on the loopback";

    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(runLoop.RunUntil([&] { return changes == 2; }, kPatience)) << "the watch hears of the return";
    EXPECT_TRUE(log.Contains("Connected to the sound server again"));
    ExpectStreamsBackOnTheServer(output, serverInput, monitor);
}

// The services do not wait for a frozen server: they say the devices are not known yet, and
// the watch tells when they are, once the server answers.
TEST_F(ServerRestart, DevicesAreKnownWhenAFrozenServerAnswers)
{
    server.Stop();
    services = std::make_unique<SystemAudioServices>(AudioMode::Auto, server.Address());
    EXPECT_FALSE(services->DevicesKnown());
    services->WatchDevices(runLoop, [&] { ++changes; });
    server.Continue();
    ASSERT_TRUE(runLoop.RunUntil([&] { return changes == 1; }, kPatience));
    EXPECT_TRUE(services->DevicesKnown());
    EXPECT_TRUE(Listed(*services, AudioSide::Output, "private").uid);
}

// A server that freezes while the services are connected holds up none of the main thread's
// calls: they are answered from what the services know of the server, or sent without
// waiting. The heartbeat finds the loss as before, and the server is found again, and the
// streams bound to it again, soon after it goes on.
TEST_F(ServerRestart, NoCallWaitsOnAServerThatFrozeWhileConnectedAndItIsFoundAgainSoonAfterItGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const AudioDeviceID monitorDevice = fromMonitor.deviceID;

    ToneSource tone;
    Capture monitor;
    AudioStream output(kGeneratorStream, *services, runLoop, ToneSource::Render, &tone, kOutputLines);
    AudioStream input(kWaterfallStream, *services, runLoop, Capture::Receive, &monitor, kInputLines);
    CaptureStdout();
    output.startSound(&toSink);
    input.startSound(&fromMonitor);
    GetCapturedStdout();
    ASSERT_TRUE(runLoop.RunUntil([&] { return monitor.buffers >= 1; }, kPatience));

    server.Stop();
    float volume = 0;
    std::vector<DeviceInfo> listed;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"listing the devices", [&] { listed = ListDevices(*services); }},
        {"setting the source's volume", [&] { SetDeviceInputVolume(*services, monitorDevice, 0.5f); }},
        {"reading the source's volume", [&] { services->GetInputVolume(monitorDevice, 2, volume); }},
        {"closing and opening the output", [&] {
             output.stopSound();
             output.startSound(&toSink);
         }},
        {"turning the play-through on and off", [&] {
             services->SetPlayThrough(monitorDevice, 0, 1);
             services->SetPlayThrough(monitorDevice, 0, 0);
         }},
    };
    for (const auto& [what, call] : calls)
        EXPECT_LT(Took(call), kNoWait) << what;
    EXPECT_FALSE(log.ContainsPart("taken as gone")) << "the calls were made before the server was given up";
    EXPECT_TRUE(FindDevice(listed, "private")) << "the devices are listed as they were";
    EXPECT_NEAR(volume, 0.5f, 1e-4) << "the volume set is the one known";
    EXPECT_TRUE(log.Contains(std::to_string(monitorDevice) + " AudioObjectSetPropertyData 0"));

    EXPECT_TRUE(runLoop.RunUntil(
        [&] {
            // The server is still there: it is said to have stopped answering, not to have gone.
            return log.Contains("Audio output stream on private stopped: the sound server stopped answering (status " +
                                std::to_string(kAudioServerNotAnswering) + ")") &&
                   log.ContainsPart("Audio input stream on private.monitor stopped: the sound server stopped answering") &&
                   changes == 1;
        },
        kPatience));
    EXPECT_TRUE(log.Contains("Sound server: no answer to a heartbeat within 3 s: taken as gone"));
    EXPECT_TRUE(log.ContainsPart("No sound server (the sound server did not answer within 3 s)"));

    server.Continue();
    const auto continued = std::chrono::steady_clock::now();
    ASSERT_TRUE(runLoop.RunUntil([&] { return changes == 2; }, kPatience)) << "the watch hears of the return";
    EXPECT_LT(std::chrono::steady_clock::now() - continued, kFoundAgain);
    EXPECT_TRUE(log.Contains("Connected to the sound server again"));
    ExpectStreamsBackOnTheServer(output, input, monitor);
}

} // namespace
