/*
 * Runs the play command as a separate process and checks its refusals, its messages and the sound
 * it makes. For the sound, the test records a null sink's monitor in its own process while the
 * command plays a 1000 Hz sine into that sink, then measures the frequency and level of what
 * arrived. The recording must be running before the command starts and be stopped before its
 * samples are read.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../audio/AudioTestSupport.h"
#include "SineSettingsFile.h"
#include "audio/DeviceList.h"
#include "audio/AudioStream.h"
#include "audio/ManualRunLoop.h"
#include "audio/SystemAudioServices.h"
#include "support/ProgramRun.h"
#include "support/SoundServer.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(PlayCommand, UnknownDeviceNamesItselfAndTheDevicesThereAre)
{
    const ProgramRun run = RunCli({"play", "--device", "No Such Device", "--seconds", "1", "--audio=loopback"});
    // Status 1, not the 2 of a usage error: the command line is well formed, but the device does
    // not exist.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("no output device has the identifier or name 'No Such Device'"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("  sonarith-loopback  (Sonarith Loopback)\n"), std::string::npos) << run.err;
}

TEST(PlayCommand, RefusesBadOptions)
{
    // In turn: a negative time, an option without its value, a time that is too long, a volume out
    // of range and an unknown audio mode.
    const std::vector<std::vector<std::string>> cases = {
        {"play", "--seconds", "-1"}, {"play", "--seconds"},       {"play", "--seconds", "1e10"},
        {"play", "--volume", "3"},   {"play", "--audio=bogus"}};
    for (const std::vector<std::string>& arguments : cases) {
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 2) << testing::PrintToString(arguments);
        EXPECT_NE(run.err.find("usage: sonarith-cli play"), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunCli({"play", "--help"}).exitStatus, 0);
}

// The generator's tone played into a null sink arrives on its monitor at that frequency and
// level, after the stream's three silent buffers.
TEST(PlayCommand, PlaysTheGeneratorIntoTheNullSink)
{
    RequireSoundServer();
    TestSink sink;
    ASSERT_TRUE(sink.Loaded()) << sink.module;
    const TemporaryFolder folder("sonarith-play");
    const std::string settings = folder.Path("sine.settings");
    WriteOneSineSettings(settings, 1000.0);

    SystemAudioServices services(AudioMode::Server);
    const std::vector<DeviceInfo> devices = ListDevices(services);
    // The sound server names a sink's monitor after the sink with .monitor added; recording from
    // it gives what is played into the sink.
    const std::optional<std::size_t> monitorAt = FindDevice(devices, sink.name + ".monitor");
    ASSERT_TRUE(monitorAt);
    ManualRunLoop runLoop;
    // Declared before the stream that holds its address, so it is destroyed after it.
    Capture capture;
    AudioStream monitor(kWaterfallStream, services, runLoop, Capture::Receive, &capture,
                        {.printsEnqueue = true, .startPrint = "zWaterfallQueueIn err %d\n"});
    // Capturing only around the start keeps the stream's own print apart from the rest of the
    // test's output.
    testing::internal::CaptureStdout();
    monitor.startSound(&devices[*monitorAt]);
    const std::string started = testing::internal::GetCapturedStdout();
    ASSERT_NE(started.find("zWaterfallQueueIn err 0\n"), std::string::npos) << started;
    // An idle null sink may take up to two seconds to serve a new monitor stream.
    ASSERT_TRUE(runLoop.RunUntil([&] { return capture.buffers >= 1; }, std::chrono::seconds(10)));

    // The device is given by its description here, while the monitor was found by its name.
    const ProgramRun run = RunCli({"play", "--settings", settings, "--device", sink.description, "--seconds", "3"});
    runLoop.RunFor(std::chrono::milliseconds(500)); // the last buffers of the capture
    // Ends the recording, so that the samples are complete when they are read below.
    monitor.stopSound();
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("AudioQueueNewOutput err 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("AudioQueueStart err 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("Device: " + sink.description + " id "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Stop Sound\nstopping AQ\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sonarith-cli play: 3 s played, "), std::string::npos) << run.err;

    // The sine table's full scale, alone in the mix.
    const double amplitude = 32767.0;
    const std::vector<std::int16_t> heard = capture.Samples();
    const ToneMeasure measure = MeasureTone(heard, amplitude);
    ASSERT_TRUE(measure.found) << heard.size() << " samples captured";
    EXPECT_NEAR(measure.frequency, 1000.0, 1.0);
    // A sine's RMS is its peak divided by √2: 32767 gives about 23170, and 2 % of the peak allows
    // about 655 either way.
    EXPECT_NEAR(measure.rms, amplitude / std::sqrt(2.0), 0.02 * amplitude);
}

} // namespace
