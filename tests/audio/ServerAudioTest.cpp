/*
 * Tests the audio services against a running sound server: listing, playing and capturing, input
 * volume, play-through and changes of device. The ServerAudio fixture loads a null sink and finds
 * it among the outputs and its monitor among the inputs, so a tone played into one can be captured
 * from the other. Results are checked both through the services and through what pactl reports.
 * The server applies some changes a moment after the call, so those checks poll with RunUntil.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AudioTestSupport.h"
#include "support/LogCapture.h"
#include "support/SoundServer.h"
#include "audio/AudioStatusCodes.h"
#include "audio/AudioStream.h"
#include "audio/DeviceList.h"
#include "audio/InputVolume.h"
#include "audio/ChannelLevels.h"
#include "audio/LoopbackDevice.h"
#include "audio/ManualRunLoop.h"
#include "audio/SystemAudioServices.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr auto kPatience = std::chrono::seconds(20);

// The generator window's lines.
constexpr StreamStartLines kDeviceAndStartLines{.logsDevice = true, .startPrint = "AudioQueueStart err %d\n"};

// Gives -1 for a missing device, which lets a test assert that the position is at least 0 before
// indexing with it.
int PositionOf(const std::vector<DeviceInfo>& devices, const std::string& uid)
{
    const std::optional<std::size_t> found = FindDevice(devices, uid);
    return found ? int(*found) : -1;
}

// Holds a null sink and its monitor for each test. The sink is the first member, so it exists
// before the services list the devices and outlives them.
class ServerAudio : public testing::Test {
protected:
    void SetUp() override
    {
        RequireSoundServer();
        ASSERT_TRUE(sink.Loaded()) << sink.module;
        services = std::make_unique<SystemAudioServices>(AudioMode::Auto);
        const std::vector<DeviceInfo> devices = ListDevices(*services);
        const std::vector<DeviceInfo> outputs = DevicesOnSide(devices, AudioSide::Output);
        const std::vector<DeviceInfo> inputs = DevicesOnSide(devices, AudioSide::Input);
        // The position counts within the outputs, and the next one within the inputs; neither is
        // an index into the full list.
        const std::optional<std::size_t> sinkAt = FindDevice(outputs, sink.name);
        const std::optional<std::size_t> monitorAt = FindDevice(inputs, sink.name + ".monitor");
        // A list holds 20 devices: too many sinks left on the server hide this one.
        ASSERT_TRUE(sinkAt) << devices.size() << " devices listed";
        ASSERT_TRUE(monitorAt) << devices.size() << " devices listed";
        toSink = outputs[*sinkAt];
        fromMonitor = inputs[*monitorAt];
    }

    TestSink sink;
    std::unique_ptr<SystemAudioServices> services;
    DeviceInfo toSink, fromMonitor;
    ManualRunLoop runLoop;
};

// Every other test plays into a null sink of its own (see TestSink); this one only reads.
TEST(ServerCatalogue, ListsSinksAndSourcesThenTheLoopback)
{
    RequireSoundServer();
    SystemAudioServices services(AudioMode::Auto);
    const std::vector<DeviceInfo> devices = ListDevices(services);
    // Relies on the server having a two-channel sink "test" described as "Test-Sink". Its monitor
    // is listed as a separate device, with channels on the input side alone.
    const int sinkAt = PositionOf(devices, "test");
    const int monitorAt = PositionOf(devices, "test.monitor");
    ASSERT_GE(sinkAt, 0);
    ASSERT_GE(monitorAt, 0);
    EXPECT_EQ(devices[sinkAt].name, "Test-Sink");
    EXPECT_EQ(devices[sinkAt].outputChannels, 2);
    EXPECT_EQ(devices[sinkAt].inputChannels, 0);
    EXPECT_EQ(devices[monitorAt].outputChannels, 0);
    EXPECT_EQ(devices[monitorAt].inputChannels, 2);
    EXPECT_NE(devices[sinkAt].deviceID, devices[monitorAt].deviceID);
    EXPECT_EQ(devices.back().uid, LoopbackDevice::kUID);
    EXPECT_EQ(devices.back().name, LoopbackDevice::kName);
    // Every listing gives a device the same identifier.
    const std::vector<DeviceInfo> again = ListDevices(services);
    // Looked up afresh, since it is the identifier that must stay the same, not the place in the
    // list.
    const int againMonitorAt = PositionOf(again, "test.monitor");
    ASSERT_GE(againMonitorAt, 0);
    EXPECT_EQ(again[againMonitorAt].deviceID, devices[monitorAt].deviceID);
}

TEST(ServerCatalogue, DevicesThatAppearBetweenSizeAndListLeaveTheLoopbackListed)
{
    RequireSoundServer();
    SystemAudioServices services(AudioMode::Auto);
    std::uint32_t byteSize = 0;
    ASSERT_EQ(services.GetDeviceListSize(byteSize), 0);
    // A new sink, which brings a monitor with it, turns up after the size was asked for, so the
    // list may have outgrown the size already given.
    TestSink appeared;
    ASSERT_TRUE(appeared.Loaded()) << appeared.module;
    // Sized for the earlier count. The call below must fill exactly this much, with the loopback
    // still in the last place.
    std::vector<AudioDeviceID> devices(byteSize / sizeof(AudioDeviceID));
    ASSERT_EQ(services.GetDeviceList(byteSize, devices.data()), 0);
    ASSERT_EQ(byteSize, devices.size() * sizeof(AudioDeviceID));
    EXPECT_EQ(devices.back(), LoopbackDevice::kDeviceID);
}

TEST_F(ServerAudio, ToneIntoTheNullSinkIsCapturedFromItsMonitor)
{
    ToneSource tone{.frequency = 1000.0, .amplitude = 32767.0};
    Capture capture;
    AudioStream output(kGeneratorStream, *services, runLoop, ToneSource::Render, &tone, kDeviceAndStartLines);
    // The waterfall's stream: its callback runs on the queue's own thread, and it meters.
    AudioStream input(kWaterfallStream, *services, runLoop, Capture::Receive, &capture,
                      {.printsEnqueue = true, .startPrint = "zWaterfallQueueIn err %d\n"});
    // startSound prints the start status to standard output, so the capture has to begin before
    // either stream is started.
    CaptureStdout();
    input.startSound(&fromMonitor);
    // An idle null sink may take up to two seconds to serve a new monitor stream.
    ASSERT_TRUE(runLoop.RunUntil([&] { return capture.buffers >= 1; }, kPatience));
    // Started second, once a first buffer has been captured, so that the beginning of the tone is
    // not missed.
    output.startSound(&toSink);
    const std::string printed = GetCapturedStdout();
    EXPECT_NE(printed.find("zWaterfallQueueIn err 0\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("AudioQueueStart err 0\n"), std::string::npos) << printed;
    EXPECT_TRUE(CanSetInputVolume(*services, fromMonitor.deviceID));

    float highestLevel = 0;
    ASSERT_TRUE(runLoop.RunUntil(
        [&] {
            // Read on every poll while the input runs, keeping the highest value, as the level has
            // to be taken before the stream is stopped.
            highestLevel = std::max(highestLevel, LeftPeakLevel(input.queue()));
            return capture.buffers >= 8;
        },
        kPatience));
    input.stopSound();
    output.stopSound();

    const ToneMeasure measure = MeasureTone(capture.Samples(), tone.amplitude);
    ASSERT_TRUE(measure.found);
    EXPECT_NEAR(measure.frequency, 1000.0, 1.0);
    // The expected level is about 23170, with 655 allowed either way. Samples are not compared one
    // by one as in the loopback test.
    EXPECT_NEAR(measure.rms, tone.amplitude / std::sqrt(2.0), 0.02 * tone.amplitude);
    EXPECT_GT(highestLevel, 0.98f); // the peak of a full-scale tone
    EXPECT_LE(highestLevel, 1.0f);
}

TEST_F(ServerAudio, InputGainIsWhatTheServerReportsForTheSource)
{
    const std::string monitor = sink.name + ".monitor";
    LogCapture log;
    SetDeviceInputVolume(*services, fromMonitor.deviceID, 0.7f);
    const std::string reported = CommandOutput("pactl get-source-volume " + monitor);
    // The server counts 65536 as full volume: 0.7 times 65536 is 45875.2, stored as 45875.
    EXPECT_NE(reported.find("front-left: 45875 /  70%"), std::string::npos) << reported;
    EXPECT_NE(reported.find("front-right: 45875 /  70%"), std::string::npos) << reported;
    const AudioDeviceID device = fromMonitor.deviceID;
    EXPECT_TRUE(log.Contains(std::to_string(device) + " AudioObjectSetPropertyData 0"));
    float volume = 0;
    // Channel 2 is read back to show that the second channel was set as well. The stored whole
    // number gives 45875 / 65536, or 0.699997, hence the small tolerance.
    ASSERT_EQ(services->GetInputVolume(device, 2, volume), 0);
    EXPECT_NEAR(volume, 0.7f, 1e-4);

    // A sink has no input volume.
    const AudioDeviceID sinkDevice = toSink.deviceID;
    EXPECT_FALSE(services->HasInputVolume(sinkDevice, 1));
    EXPECT_EQ(services->SetInputVolume(sinkDevice, 1, 0.5f), kAudioUnknownProperty);
}

TEST_F(ServerAudio, PlayThroughLoadsALoopbackFromTheSourceAndRemovesIt)
{
    const std::string monitor = sink.name + ".monitor";
    const AudioDeviceID device = fromMonitor.deviceID;
    // Play-through is switched on once for each of the channels 0, 1 and 2, yet the server must
    // end up with a single loopback module for the device.
    for (std::uint32_t channel = 0; channel < 3; ++channel)
        EXPECT_EQ(services->SetPlayThrough(device, channel, 1), 0);
    auto loopbacks = [&] {
        std::string modules = CommandOutput("pactl list short modules");
        int count = 0;
        // Counts the modules whose source argument is this test's own monitor, so loopbacks from
        // other sources don't matter. Stepping on by one character keeps find from returning the
        // same match again.
        for (std::size_t at = 0; (at = modules.find("source=\"" + monitor + "\"", at)) != std::string::npos; ++at)
            ++count;
        return count;
    };
    // A server that answers late has the module a moment after the call returned.
    EXPECT_TRUE(runLoop.RunUntil([&] { return loopbacks() == 1; }, kPatience));
    // Switching off channel 0 alone is enough to remove the module.
    EXPECT_EQ(services->SetPlayThrough(device, 0, 0), 0);
    EXPECT_TRUE(runLoop.RunUntil([&] { return loopbacks() == 0; }, kPatience));
}

TEST_F(ServerAudio, DeviceChangeStopsAndStartsOnTheNewDevice)
{
    ToneSource tone;
    AudioStream output(kGeneratorStream, *services, runLoop, ToneSource::Render, &tone, kDeviceAndStartLines);
    CaptureStdout();
    output.startSound(&toSink);
    // Two rendered buffers show that the stream is playing on the first device before it is moved.
    ASSERT_TRUE(runLoop.RunUntil([&] { return tone.buffers >= 2; }, kPatience));

    LogCapture log;
    const std::vector<DeviceInfo> devices = ListDevices(*services);
    const std::optional<std::size_t> loopback = FindDevice(devices, LoopbackDevice::kUID);
    ASSERT_TRUE(loopback);
    // The same stream object is stopped and started again; the new device is simply the argument
    // of the second start.
    output.stopSound();
    output.startSound(&devices[*loopback]);
    // Ends the capture and drops the text, since this test looks at the log instead.
    GetCapturedStdout();
    // The listing above was logged too, so the lines are taken from the stop onwards.
    const auto lines = log.From("Stop Sound");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Stop Sound");
    EXPECT_EQ(lines[1], "stopping AQ");
    EXPECT_EQ(lines[2], "Start Sound");
    EXPECT_EQ(lines[3], "Device: Sonarith Loopback id " + std::to_string(LoopbackDevice::kDeviceID) +
                            " UID: sonarith-loopback");
    // Asks the queue itself which device it uses, as the log shows only what was requested.
    std::string uid;
    output.queue()->GetCurrentDevice(uid);
    EXPECT_EQ(uid, LoopbackDevice::kUID);
    // The stream left the server's sink, and plays on.
    EXPECT_EQ(CommandOutput("pactl list short sink-inputs").find("\t" + sink.name), std::string::npos);
    // The count keeps running across the change of device, so two more buffers than now prove that
    // the new one is playing.
    const int before = tone.buffers;
    EXPECT_TRUE(runLoop.RunUntil([&] { return tone.buffers >= before + 2; }, kPatience));
}

TEST_F(ServerAudio, VanishedDeviceIsReportedAndTheStartGoesOnOnTheDefault)
{
    // toSink was filled in by SetUp and still describes the sink that is removed here.
    sink.Unload();
    // The services hear of the removal from the server a moment later.
    ASSERT_TRUE(runLoop.RunUntil(
        [&] {
            // The start below has to meet a device the services already know is gone, so the test
            // waits until its identifier has left the output list.
            const std::vector<DeviceUID> listed = ListedDeviceUIDs(*services, AudioSide::Output);
            return std::find(listed.begin(), listed.end(), sink.name) == listed.end();
        },
        kPatience));
    ToneSource tone;
    AudioStream output(kGeneratorStream, *services, runLoop, ToneSource::Render, &tone, kDeviceAndStartLines);
    LogCapture log;
    CaptureStdout();
    output.startSound(&toSink);
    // Choosing the device fails and is logged with kAudioBadDevice, but the start itself still
    // reports 0.
    EXPECT_NE(GetCapturedStdout().find("AudioQueueStart err 0\n"), std::string::npos);
    EXPECT_TRUE(log.Contains("AudioQueueSetProperty err " + std::to_string(kAudioBadDevice) + " "));
    // A rendered buffer shows that the stream really runs and did not merely report success.
    EXPECT_TRUE(runLoop.RunUntil([&] { return tone.buffers >= 1; }, kPatience));
}

} // namespace
