/*
 * Plays a noise stimulus with PlayAndRecord while recording, then looks for it in the recording
 * and compares it sample by sample. The same check runs through the loopback device and through a
 * null sink's monitor on a sound server; other tests cancel a run, name an absent device or kill
 * the server midway. Start returns an empty string once a run is under way, and Finish gathers
 * what the callbacks report while the run loop turns. Samples are interleaved, whereas positions
 * and latencies are counted in frames.
 */
#include "audio/PlayAndRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

#include "support/SoundServer.h"
#include "audio/DeviceList.h"
#include "audio/LoopbackDevice.h"
#include "audio/ManualRunLoop.h"
#include "audio/StreamProfile.h"
#include "audio/SystemAudioServices.h"
#include "base/AudioFormat.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(30);
constexpr std::size_t kChannels = sonarith::kChannelsPerFrame;

// Seeded noise, different on each channel, over the whole 16-bit range: any frame lost,
// repeated, swapped or altered shows.
std::vector<std::int16_t> NoiseStimulus(double seconds)
{
    // The fixed seed makes each call give the same sequence, so a failure can be repeated.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    // The cast cuts the length to whole frames before the channels are multiplied in, so the
    // stimulus never ends in the middle of a frame.
    std::vector<std::int16_t> stimulus(std::size_t(seconds * sonarith::kSampleRate) * kChannels);
    for (std::int16_t& value : stimulus)
        value = std::int16_t(sample(random));
    return stimulus;
}

// The frame of the recording where the stimulus starts, found by its first frames.
std::optional<std::size_t> StimulusStart(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& stimulus)
{
    // Searches for the first 64 samples, so the stimulus must be at least that long. A match that
    // doesn't begin on a frame boundary would mean shifted channels and counts as not found.
    const auto found = std::search(recording.begin(), recording.end(), stimulus.begin(), stimulus.begin() + 64);
    if (found == recording.end() || (found - recording.begin()) % kChannels != 0)
        return std::nullopt;
    return std::size_t(found - recording.begin()) / kChannels;
}

// Keeps what a run reports. The callbacks it hands out hold its address, so it must stay in place
// for as long as a run may call them.
struct Finish {
    std::optional<PlayAndRecordOutcome> outcome;
    std::vector<std::pair<double, double>> progress;

    PlayAndRecord::Progress Progressed()
    {
        // Each report is kept in order of arrival as seconds done and seconds in total.
        return [this](double done, double total) { progress.emplace_back(done, total); };
    }
    PlayAndRecord::Finished Finished()
    {
        return [this](PlayAndRecordOutcome ended) { outcome = std::move(ended); };
    }
};

// What was played comes back bit-exact after the silence of the loop's latency, with the
// whole tail recorded after it.
void ExpectPlayedBack(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& stimulus,
                      double tailSeconds, std::size_t& latency)
{
    const std::optional<std::size_t> start = StimulusStart(recording, stimulus);
    // A failed assertion leaves this function only: the caller carries on with the latency it
    // passed in.
    ASSERT_TRUE(start) << "the stimulus is not in the recording";
    // Counted from the start of the recording, so it still includes the start-up frames. Callers
    // subtract stimulusStartFrame to get the latency of the loop itself.
    latency = *start;
    EXPECT_TRUE(std::all_of(recording.begin(), recording.begin() + *start * kChannels, [](std::int16_t s) { return s == 0; }))
        << "the capture began with the silence before the stimulus";
    // Must hold before the comparison below, which reads as many samples from the recording as the
    // stimulus has.
    ASSERT_GE(recording.size(), (*start) * kChannels + stimulus.size());
    EXPECT_TRUE(std::equal(stimulus.begin(), stimulus.end(), recording.begin() + *start * kChannels));
    // The frames left once those before the stimulus and the stimulus itself are taken away.
    const std::size_t after = recording.size() / kChannels - *start - stimulus.size() / kChannels;
    // For a tail of 1.0 second, at least 0.5 second must follow the stimulus.
    EXPECT_GE(double(after) / sonarith::kSampleRate, tailSeconds - 0.5) << "the tail less the loop's latency";
}

TEST(PlayAndRecord, ThroughTheLoopbackTheStimulusComesBackBitExactAfterItsLatency)
{
    SystemAudioServices services(AudioMode::Loopback);
    const std::vector<DeviceInfo> devices = ListDevices(services);
    ASSERT_EQ(devices.size(), 1u);
    ManualRunLoop runLoop;
    PlayAndRecord player(services, runLoop);
    Finish finish;
    const std::vector<std::int16_t> stimulus = NoiseStimulus(1.5);
    constexpr double kTail = 1.0;
    ASSERT_EQ(player.Start(devices[0], devices[0], stimulus, kTail, finish.Progressed(), finish.Finished()), "");
    // The outcome is filled in by the Finished callback, which makes it the sign that the run is
    // over.
    ASSERT_TRUE(runLoop.RunUntil([&] { return finish.outcome.has_value(); }, kPatience));
    EXPECT_FALSE(player.Running());
    ASSERT_EQ(finish.outcome->failure, "");

    std::size_t start = 0;
    ExpectPlayedBack(finish.outcome->recording, stimulus, kTail, start);
    // The playback starts once the first input buffer is in, with the output's silent buffers.
    EXPECT_EQ(finish.outcome->stimulusStartFrame, kInputFramesPerBuffer + kBuffersPerStream * kOutputFramesPerBuffer);
    // What is left is the loop's own latency: the loopback moves a tick's frames from the
    // output to the input at once, so it adds only the frames of the tick that completed the
    // input's first buffer beyond that buffer, already in the input stream when the playback
    // started (the next tick plays the output's first frames).
    constexpr std::size_t kTicksToFirstBuffer =
        (kInputFramesPerBuffer + LoopbackDevice::kFramesPerTick - 1) / LoopbackDevice::kFramesPerTick;
    // The tick count is rounded up, so the difference is what the last tick brought beyond the
    // buffer. With a buffer of 1000 frames and ticks of 300, for example, 4 ticks bring 1200
    // frames and the latency is 200; if the ticks divide the buffer evenly it is 0.
    constexpr std::size_t kLoopbackLatency = kTicksToFirstBuffer * LoopbackDevice::kFramesPerTick - kInputFramesPerBuffer;
    EXPECT_EQ(start - finish.outcome->stimulusStartFrame, kLoopbackLatency);
    // Puts the measured figures into the test report, whether or not the checks pass.
    RecordProperty("loopback_latency_frames", int(start - finish.outcome->stimulusStartFrame));
    RecordProperty("loopback_start_up_frames", int(finish.outcome->stimulusStartFrame));

    ASSERT_FALSE(finish.progress.empty());
    // Pairs compare by their first member first, so sorted reports mean that the progress never
    // went backwards.
    EXPECT_TRUE(std::is_sorted(finish.progress.begin(), finish.progress.end()));
    // The total is the 1.5 seconds of stimulus plus the 1.0 second of tail.
    EXPECT_DOUBLE_EQ(finish.progress.back().second, 2.5);
    EXPECT_LE(finish.progress.back().first, 2.5);
}

TEST(PlayAndRecord, CancelStopsAtOnceAndCallsNothingMore)
{
    SystemAudioServices services(AudioMode::Loopback);
    const std::vector<DeviceInfo> devices = ListDevices(services);
    ManualRunLoop runLoop;
    PlayAndRecord player(services, runLoop);
    Finish finish;
    ASSERT_EQ(player.Start(devices[0], devices[0], NoiseStimulus(20), 1, finish.Progressed(), finish.Finished()), "");
    // With 20 seconds to play, waiting for 0.3 second puts the cancel well inside the run.
    ASSERT_TRUE(runLoop.RunUntil([&] { return !finish.progress.empty() && finish.progress.back().first > 0.3; },
                                 kPatience));
    player.Cancel();
    EXPECT_FALSE(player.Running());
    // Counted after the cancel and compared after the loop has turned for another 600 ms, so a
    // report still waiting to be delivered would show.
    const std::size_t reports = finish.progress.size();
    runLoop.RunFor(std::chrono::milliseconds(600));
    EXPECT_EQ(finish.progress.size(), reports);
    EXPECT_FALSE(finish.outcome);
    // The devices can be played and recorded again at once.
    ASSERT_EQ(player.Start(devices[0], devices[0], NoiseStimulus(0.5), 0.5, {}, finish.Finished()), "");
    // The outcome was empty just above, so the one awaited here belongs to the second run. That
    // run was given an empty progress callback, which Start has to accept.
    ASSERT_TRUE(runLoop.RunUntil([&] { return finish.outcome.has_value(); }, kPatience));
    EXPECT_EQ(finish.outcome->failure, "");
}

TEST(PlayAndRecord, AnUnknownDeviceIsRefusedWithoutAStream)
{
    SystemAudioServices services(AudioMode::Loopback);
    ManualRunLoop runLoop;
    PlayAndRecord player(services, runLoop);
    DeviceInfo loopback = ListDevices(services).at(0);
    // A copy of the loopback that keeps its deviceID and changes the name and uid, so the refusal
    // can't depend on the numeric identifier.
    DeviceInfo gone = loopback;
    gone.name = "Gone";
    gone.uid = "no-such-device";
    // Start takes the output first and the input second. The absent device is tried in each place,
    // and the message names it either way.
    EXPECT_EQ(player.Start(loopback, gone, NoiseStimulus(0.1), 0, {}, {}), "Gone: the device is not there");
    EXPECT_EQ(player.Start(gone, loopback, NoiseStimulus(0.1), 0, {}, {}), "Gone: the device is not there");
    EXPECT_FALSE(player.Running());
}

// Gives each test a sink of its own and the sink's monitor, which passes on what the sink plays
// and so closes the loop. The sink is declared first: it is there before SetUp lists the devices
// and is destroyed after the services that use it.
class PlayAndRecordOnServer : public testing::Test {
protected:
    void SetUp() override
    {
        RequireSoundServer();
        ASSERT_TRUE(sink.Loaded()) << sink.module;
        // Created once the sink is loaded, so that the listing below can include it.
        services = std::make_unique<SystemAudioServices>(AudioMode::Server);
        const std::vector<DeviceInfo> devices = ListDevices(*services);
        const std::optional<std::size_t> sinkAt = FindDevice(devices, sink.name);
        const std::optional<std::size_t> monitorAt = FindDevice(devices, sink.name + ".monitor");
        ASSERT_TRUE(sinkAt && monitorAt) << devices.size() << " devices listed";
        toSink = devices[*sinkAt];
        fromMonitor = devices[*monitorAt];
    }

    bool StreamsOnServer() const
    {
        // Sink inputs are playing streams and source outputs are recording ones. The answer covers
        // the whole server, so a test that expects false needs it free of other programs' streams.
        return !CommandOutput("pactl list short sink-inputs").empty() ||
               !CommandOutput("pactl list short source-outputs").empty();
    }

    TestSink sink;
    std::unique_ptr<SystemAudioServices> services;
    DeviceInfo toSink, fromMonitor;
    ManualRunLoop runLoop;
};

TEST_F(PlayAndRecordOnServer, TheNullSinksMonitorBringsTheStimulusBackAndNoStreamIsLeft)
{
    PlayAndRecord player(*services, runLoop);
    Finish finish;
    const std::vector<std::int16_t> stimulus = NoiseStimulus(1.0);
    constexpr double kTail = 1.0;
    ASSERT_EQ(player.Start(toSink, fromMonitor, stimulus, kTail, finish.Progressed(), finish.Finished()), "");
    ASSERT_TRUE(runLoop.RunUntil([&] { return finish.outcome.has_value(); }, kPatience));
    ASSERT_EQ(finish.outcome->failure, "");
    std::size_t start = 0;
    ExpectPlayedBack(finish.outcome->recording, stimulus, kTail, start);
    // The sink mixes a new stream in a few milliseconds behind what its monitor has already
    // passed on, so the loop's latency through it is near zero, either side of it: whatever
    // the sign, a small fraction of the start-up the recording holds before the stimulus.
    const auto latency = std::int64_t(start) - std::int64_t(finish.outcome->stimulusStartFrame);
    // Both terms are made signed before the subtraction because the result may be negative: 100
    // less 130 has to give -30, where unsigned arithmetic would wrap to a huge number.
    EXPECT_LT(std::abs(latency), std::int64_t(kOutputFramesPerBuffer)) << "start-up " << finish.outcome->stimulusStartFrame;
    RecordProperty("null_sink_latency_frames", int(latency));
    RecordProperty("null_sink_start_up_frames", int(finish.outcome->stimulusStartFrame));
    EXPECT_FALSE(StreamsOnServer());
}

TEST_F(PlayAndRecordOnServer, CancelLeavesNoStreamOnTheServer)
{
    PlayAndRecord player(*services, runLoop);
    Finish finish;
    ASSERT_EQ(player.Start(toSink, fromMonitor, NoiseStimulus(20), 1, finish.Progressed(), finish.Finished()), "");
    ASSERT_TRUE(runLoop.RunUntil([&] { return !finish.progress.empty() && finish.progress.back().first > 0.2; },
                                 kPatience));
    // Shows that the check sees the streams while they run, which gives the opposite answer below
    // its meaning.
    EXPECT_TRUE(StreamsOnServer());
    player.Cancel();
    // Asked without turning the run loop again, so the streams must be gone by the time Cancel
    // returns.
    EXPECT_FALSE(StreamsOnServer());
}

// The services on a private server of the test's own, which it kills.
TEST(PlayAndRecordOnAPrivateServer, AServerThatGoesEndsTheRunWithTheReasonAndWhatWasRecorded)
{
    // Declared before the services and the player, so it is destroyed after them.
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "could not start a private sound server";
    ManualRunLoop runLoop;
    SystemAudioServices services(AudioMode::Server, server.Address());
    const std::vector<DeviceInfo> devices = ListDevices(services);
    const std::optional<std::size_t> sinkAt = FindDevice(devices, "private");
    const std::optional<std::size_t> monitorAt = FindDevice(devices, "private.monitor");
    ASSERT_TRUE(sinkAt && monitorAt) << devices.size() << " devices listed";
    PlayAndRecord player(services, runLoop);
    Finish finish;
    ASSERT_EQ(player.Start(devices[*sinkAt], devices[*monitorAt], NoiseStimulus(20), 1, finish.Progressed(),
                           finish.Finished()),
              "");
    // Waits for some progress, so that there is a recording to hand over when the server dies.
    ASSERT_TRUE(runLoop.RunUntil([&] { return !finish.progress.empty() && finish.progress.back().first > 0.2; },
                                 kPatience));
    server.Kill();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(runLoop.RunUntil([&] { return finish.outcome.has_value(); }, kPatience));
    // The run has to end within its own stall limit plus one second; kPatience merely keeps a hung
    // test from waiting forever.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::duration<double>(PlayAndRecord::kStallSeconds + 1));
    EXPECT_NE(finish.outcome->failure.find("the sound server went away"), std::string::npos) << finish.outcome->failure;
    // What was captured before the failure is delivered along with the reason.
    EXPECT_FALSE(finish.outcome->recording.empty());
    EXPECT_FALSE(player.Running());
}

} // namespace
