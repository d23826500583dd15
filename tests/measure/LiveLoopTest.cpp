// The measure commands on a live loop: the built-in loopback, which brings back what is
// played bit for bit, and the private sound server's null sink and its monitor.

#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/SoundServer.h"
#include "support/TemporaryFolder.h"
#include "audio/LoopbackDevice.h"
#include "audio/StreamProfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace {

// Runs the measure commands as real programs on loops whose right answer is known, and checks the
// JSON and CSV they write, their exit statuses, their messages and the files they leave. The first
// fixture plays into the built-in loopback and records from it; the one derived from it goes
// through a null sink of the sound server. A tone's expected figures come from the rounding error
// of 16-bit samples, while noise and crosstalk must read as digital silence. The helpers find keys
// and objects by plain text search, so they lean on the exact layout of the JSON.
constexpr const char* kLoopback = "sonarith-loopback";

// What a perfect 16-bit loop gives a tone of the level: its rounding error is white, of RMS
// q / sqrt(12) for a step q of 2^-15 of full scale, and the part of it in 20 Hz to 20 kHz is
// the residual; THD+N is that re the tone's RMS, the residual's level re a full-scale sine's.
struct SixteenBitFloor {
    double thdNDb;
    double residualDbfs;
};
// At -1 dBFS the error in the band is 2^-15 / sqrt(12) * 0.952 = 8.39e-6 and the tone's RMS is
// 0.630, which gives a THD+N of -97.5 dB and a residual of -98.5 dBFS. The residual does not
// depend on the level, so a quieter tone has a higher THD+N.
SixteenBitFloor PerfectLoop(double levelDbfs)
{
    const double step = 1.0 / 32768;
    // 22050 is half of 44100 Hz, so the figures hold for a loop at that rate.
    const double inBand = step / std::sqrt(12.0) * std::sqrt((20000.0 - 20.0) / 22050.0);
    const double toneRms = std::pow(10.0, levelDbfs / 20) / std::sqrt(2.0);
    return {20 * std::log10(inBand / toneRms), 20 * std::log10(inBand * std::sqrt(2.0))};
}

// Reads the first such key at or after from, so the offset of a channel's name picks that
// channel's figure. A missing key fails the test and returns NAN, which fails the caller's
// comparison too. A null value would make std::stod throw, so null levels are compared as text
// instead.
double JsonNumber(const std::string& json, const std::string& key, std::size_t from = 0)
{
    const std::size_t at = json.find("\"" + key + "\":", from);
    EXPECT_NE(at, std::string::npos) << key << " in " << json;
    return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 3));
}

class LiveLoop : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name).string(); }

    // A test gives just the subcommand and its options; it overrides output or input to name a bad
    // device or the server's sink.
    static ProgramRun Measure(std::vector<std::string> arguments, const std::string& output = kLoopback,
                              const std::string& input = kLoopback)
    {
        arguments.insert(arguments.begin(), "measure");
        arguments.insert(arguments.end(), {"--output-device", output, "--input-device", input});
        return RunCli(std::move(arguments));
    }

    TemporaryFolder folder_{"measure-live"};
};

TEST_F(LiveLoop, ThroughTheLoopbackEveryFigureIsAPerfectSixteenBitLoops)
{
    const ProgramRun tone = Measure({"tone", "--audio=loopback", "--save-recording", Path("tone.wav")});
    ASSERT_EQ(tone.exitStatus, 0) << tone.err;
    ASSERT_FALSE(tone.out.empty());
    EXPECT_EQ(tone.out.back(), '\n');
    const SixteenBitFloor floor = PerfectLoop(-1);
    for (const char* channel : {"\"left\"", "\"right\""}) {
        const std::size_t at = tone.out.find(channel);
        ASSERT_NE(at, std::string::npos) << tone.out;
        EXPECT_NEAR(JsonNumber(tone.out, "fundamental_hz", at), 997, 1e-6);
        EXPECT_NEAR(JsonNumber(tone.out, "level_dbfs", at), -1, 1e-3);
        EXPECT_NEAR(JsonNumber(tone.out, "thd_n_db", at), floor.thdNDb, 0.2) << "about -97.5 dB";
        EXPECT_NEAR(JsonNumber(tone.out, "residual_dbfs", at), floor.residualDbfs, 0.2);
        // THD counts harmonics alone, so it must lie well under the THD+N, here below about -107.5
        // dB.
        EXPECT_LT(JsonNumber(tone.out, "thd_db", at), floor.thdNDb - 10) << "the rounding error is no harmonic";
    }
    // The recording kept is the stream's own: 16-bit stereo at 44100 Hz.
    const ProgramRun info = RunProgram({"soxi", Path("tone.wav")});
    EXPECT_NE(info.out.find("Channels       : 2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Sample Rate    : 44100"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("16-bit Signed Integer PCM"), std::string::npos) << info.out;

    const ProgramRun response = Measure({"response", "--audio=loopback", "--seconds", "5", "--out", Path("r.csv"),
                                         "--summary", Path("r.json")});
    ASSERT_EQ(response.exitStatus, 0) << response.err;
    const std::string summary = ReadText(Path("r.json"));
    // The loop's own latency, without the streams' start-up: the frames of the loopback's
    // tick that completed the input's first buffer past it (PlayAndRecordTest says why).
    constexpr double kTicksToFirstBuffer = 2;
    // Two must be the smallest whole number of ticks that fills the input's first buffer. If
    // either constant changes so that this no longer holds, the build stops here instead of the
    // latency check failing with a puzzling number.
    static_assert(kTicksToFirstBuffer * LoopbackDevice::kFramesPerTick >= kInputFramesPerBuffer &&
                  (kTicksToFirstBuffer - 1) * LoopbackDevice::kFramesPerTick < kInputFramesPerBuffer);
    constexpr double kLoopbackLatency = kTicksToFirstBuffer * LoopbackDevice::kFramesPerTick - kInputFramesPerBuffer;
    EXPECT_NEAR(JsonNumber(summary, "latency_samples"), kLoopbackLatency, 0.02);
    EXPECT_NEAR(JsonNumber(summary, "latency_seconds"), kLoopbackLatency / 44100, 1e-6);
    EXPECT_EQ(JsonNumber(summary, "start_up_samples"), kInputFramesPerBuffer + kBuffersPerStream * kOutputFramesPerBuffer)
        << "the input's first buffer and the output's silent lead-in";
    std::istringstream csv(ReadText(Path("r.csv")));
    std::string line;
    std::getline(csv, line);
    int rows = 0;
    while (std::getline(csv, line)) {
        // std::stod stops at the first comma, so this reads the frequency column.
        const double hz = std::stod(line);
        // Keeps 40 Hz to 16 kHz, away from the ends of the band, where the response is not held to
        // 0.02 dB.
        if (hz < 2 * 20 || hz > 20000 / 1.25)
            continue;
        EXPECT_NEAR(std::stod(line.substr(line.find(',') + 1)), 0, 0.02) << line;
        ++rows;
    }
    // Guards against a short or empty file, which would pass the loop above unchecked. With 24
    // rows an octave about 208 fall between 40 Hz and 16 kHz.
    EXPECT_GT(rows, 200);

    for (const char* standard : {"smpte", "ccif"}) {
        const ProgramRun imd = Measure({"imd", "--audio=loopback", "--standard", standard});
        ASSERT_EQ(imd.exitStatus, 0) << imd.err;
        EXPECT_LT(JsonNumber(imd.out, "imd_db"), -100) << standard << ": only the rounding error is left";
    }
}

// The object of a channel's figures that starts with the text given, or nothing.
std::string ChannelObject(const std::string& json, const std::string& start)
{
    const std::size_t at = json.find(start);
    // The object ends at the first closing brace, so this works only while a channel's object
    // holds no nested one.
    return at == std::string::npos ? std::string() : json.substr(at, json.find('}', at) + 1 - at);
}

// A perfect loop adds no noise and no crosstalk: digital silence is its result, not a fault.
void ExpectDigitalSilence(const ProgramRun& noise, const ProgramRun& crosstalk)
{
    // An ASSERT here leaves this helper but not the test that called it, which goes on to its next
    // line.
    ASSERT_EQ(noise.exitStatus, 0) << noise.err;
    // The whole object is compared as text, which pins the keys, their order and the null levels
    // at once.
    for (const char* channel : {"left", "right"})
        EXPECT_EQ(ChannelObject(noise.out, std::string("{\"channel\":\"") + channel),
                  std::string("{\"channel\":\"") + channel +
                      "\",\"rms_dbfs\":null,\"rms_dbfs_a\":null,\"peak_dbfs\":null,\"band_low_hz\":20,"
                      "\"band_high_hz\":20000,\"digital_silence\":true}")
            << noise.out;
    ASSERT_EQ(crosstalk.exitStatus, 0) << crosstalk.err;
    // Each side is driven in turn, so the result must hold one object for either direction.
    for (const char* pair :
         {"{\"channel\":\"right\",\"driven\":\"left\",", "{\"channel\":\"left\",\"driven\":\"right\","}) {
        const std::string object = ChannelObject(crosstalk.out, pair);
        ASSERT_FALSE(object.empty()) << pair << " in " << crosstalk.out;
        EXPECT_NEAR(JsonNumber(object, "frequency_hz"), 1000, 1e-3);
        EXPECT_NE(object.find(",\"crosstalk_db\":null,\"digital_silence\":true}"), std::string::npos) << object;
    }
}

TEST_F(LiveLoop, APerfectLoopsNoiseAndCrosstalkAreDigitalSilenceAndAClipIsRefused)
{
    const ProgramRun noise = Measure({"noise", "--audio=loopback", "--save-recording", Path("noise.wav")});
    const ProgramRun crosstalk = Measure({"crosstalk", "--audio=loopback", "--save-recording", Path("both.wav")});
    ExpectDigitalSilence(noise, crosstalk);
    EXPECT_TRUE(std::filesystem::exists(Path("noise.wav")));
    // Both sides' runs, one after the other.
    const ProgramRun both = RunProgram({"soxi", "-D", Path("both.wav")});
    EXPECT_GT(std::stod(both.out), 2 * 2.5) << both.out;

    // 20 Hz at full scale stays on the largest code for several samples at each peak.
    const ProgramRun clips = Measure({"tone", "--audio=loopback", "--frequency", "20", "--level-dbfs", "0", "--out",
                                      Path("clips.json")});
    EXPECT_EQ(clips.exitStatus, 1);
    EXPECT_NE(clips.err.find("sonarith-cli measure tone: the loop's left channel clips"), std::string::npos) << clips.err;
    EXPECT_FALSE(std::filesystem::exists(Path("clips.json")));
}

// Two kinds of refusal are told apart by exit status: 1 for a device that cannot be used, 2 for a
// command line that does not settle on one source for the recording.
TEST_F(LiveLoop, BadDevicesAndMixedSourcesAreRefused)
{
    const ProgramRun unknown = Measure({"tone", "--audio=loopback"}, "no-such-output");
    EXPECT_EQ(unknown.exitStatus, 1);
    EXPECT_NE(unknown.err.find("no-such-output"), std::string::npos) << unknown.err;
    const ProgramRun noInput = Measure({"response", "--audio=loopback", "--out", Path("r.csv")}, kLoopback, "nowhere");
    EXPECT_EQ(noInput.exitStatus, 1);
    EXPECT_NE(noInput.err.find("nowhere"), std::string::npos) << noInput.err;
    EXPECT_FALSE(std::filesystem::exists(Path("r.csv")));

    // In order: an output without an input, a file along with devices, a file along with a
    // recording to save, and no source at all. They go straight to RunCli because Measure would
    // add both devices.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"measure", "tone", "--output-device", kLoopback},
             {"measure", "tone", "--in", "x.wav", "--output-device", kLoopback, "--input-device", kLoopback},
             {"measure", "noise", "--in", "x.wav", "--save-recording", "y.wav"},
             {"measure", "crosstalk"},
         }) {
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 2) << arguments[1];
        EXPECT_NE(run.err.find("sonarith-cli measure " + arguments[1] + ": the recording is either"), std::string::npos)
            << run.err;
    }
}

class LiveLoopOnServer : public LiveLoop {
protected:
    // The sink is a member, so it is built before this runs. A fatal failure here keeps GoogleTest
    // from running the test's body.
    void SetUp() override
    {
        RequireSoundServer();
        ASSERT_TRUE(sink.Loaded()) << sink.module;
    }

    // Looks for playback and recording streams of whatever client, so a true answer points to the
    // command under test only while nothing else uses the server.
    static bool StreamsOnServer()
    {
        return !CommandOutput("pactl list short sink-inputs").empty() ||
               !CommandOutput("pactl list short source-outputs").empty();
    }

    // Each test gets its own fixture and so its own sink: commands play to its name and record
    // from that name with ".monitor" added.
    TestSink sink;
};

TEST_F(LiveLoopOnServer, TheNullSinksMonitorIsAPerfectLoopToo)
{
    const ProgramRun tone = Measure({"tone", "--audio=server", "--frequency", "1000", "--seconds", "1"}, sink.name,
                                    sink.name + ".monitor");
    ASSERT_EQ(tone.exitStatus, 0) << tone.err;
    // With no offset given, the figures read are those of the first channel in the output.
    EXPECT_NEAR(JsonNumber(tone.out, "level_dbfs"), -1, 1e-3);
    EXPECT_NEAR(JsonNumber(tone.out, "thd_n_db"), PerfectLoop(-1).thdNDb, 0.3);
    EXPECT_FALSE(StreamsOnServer());
}

TEST_F(LiveLoopOnServer, TheNullSinksNoiseAndCrosstalkAreDigitalSilence)
{
    const ProgramRun noise = Measure({"noise", "--audio=server", "--seconds", "1"}, sink.name, sink.name + ".monitor");
    const ProgramRun crosstalk =
        Measure({"crosstalk", "--audio=server", "--seconds", "1"}, sink.name, sink.name + ".monitor");
    ExpectDigitalSilence(noise, crosstalk);
    EXPECT_FALSE(StreamsOnServer());
}

// Asks for 60 s of tone, far longer than the waits below, so the run can end in time only because
// of the signal.
TEST_F(LiveLoopOnServer, SigtermStopsTheRunPromptlyAndLeavesNoStream)
{
    RunningProgram run = RunningProgram::StartCli({"measure", "tone", "--audio=server", "--seconds", "60",
                                                   "--output-device", sink.name, "--input-device",
                                                   sink.name + ".monitor", "--out", Path("tone.json"),
                                                   "--save-recording", Path("tone.wav")});
    ASSERT_TRUE(run.WaitForError("playing on", std::chrono::seconds(20))) << run.ErrorText();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Without this the check for no streams at the end would also pass if none had ever been
    // opened.
    EXPECT_TRUE(StreamsOnServer());
    const auto signalled = std::chrono::steady_clock::now();
    run.Signal(SIGTERM);
    // The wait is longer than the one second allowed, so a slow stop is reported as slow, with its
    // status and messages, rather than as no end at all.
    const std::optional<ProgramRun> ended = run.Wait(std::chrono::seconds(10));
    ASSERT_TRUE(ended);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
    // A stopped run must exit with 130 for SIGTERM as well, not with the 128 + 15 = 143 that a
    // shell reports for a process killed by it.
    EXPECT_EQ(ended->exitStatus, 130) << ended->err;
    EXPECT_NE(ended->err.find("stopped: nothing was measured"), std::string::npos) << ended->err;
    EXPECT_FALSE(StreamsOnServer());
    // Neither the figures nor the part recorded so far may be left behind.
    EXPECT_FALSE(std::filesystem::exists(Path("tone.json")));
    EXPECT_FALSE(std::filesystem::exists(Path("tone.wav")));
}

} // namespace
