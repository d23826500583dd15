/*
 * Runs the render command through RunCli and checks the WAV file it leaves, its log, its error
 * messages and its exit status. The central test makes the expected samples a second time:
 * MixedChannels is encoded into a settings image, which goes to disk for the command and through
 * DecodeSettingsImage into a fresh Generator, and RenderInProcess then draws the same number of
 * buffers from that generator. The remaining tests cover buffer counts, drain points, refused
 * input and unwritable output. File sizes are worked out from the constants below, so a change of
 * buffer length moves the expected figures throughout.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioTypes.h"
#include "audio/StreamProfile.h"
#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "generator/SettingsFile.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/StreamBuffers.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFrames = 5000;
// A frame is two 16-bit samples, 4 bytes, so a buffer is 5000 * 4 = 20000 bytes, about 0.113 s at
// 44100 Hz.
constexpr std::size_t kBufferBytes = kFrames * 4;
// The samples start after these 44 bytes; the two size fields the first test reads, at offsets 4
// and 40, lie within them.
constexpr std::size_t kHeader = 44;

class RenderCommandTest : public ::testing::Test {
protected:
    fs::path Path(const std::string& name) const { return folder.Path(name); }

    // Puts the subcommand in front, so tests pass options alone. The vector is taken by value
    // because it is changed and then moved on.
    ProgramRun Render(std::vector<std::string> options) const
    {
        options.insert(options.begin(), "render");
        return RunCli(std::move(options));
    }

    // GoogleTest builds a new fixture for each test, so this object is not shared between tests.
    // Within one test, though, the cases reuse names such as take.wav and write over the file
    // before.
    TemporaryFolder folder{"sonarith-render"};
};

// Buffers rendered here, from a fresh generator, as the output stream would ask for them.
std::vector<std::uint8_t> RenderInProcess(Generator& generator, std::uint64_t buffers)
{
    CountingQueue queue;
    // The record and the byte size of the buffer both come from kFrames; they have to agree for a
    // render to fill the whole 20000 bytes.
    const StreamRecord record = MakeStreamRecord(kFrames);
    std::vector<std::byte> samples(kBufferBytes);
    AudioQueueBuffer buffer{samples.data(), std::uint32_t(samples.size()), 0};
    std::vector<std::uint8_t> rendered;
    // The generator carries its phase, noise and sweep state from one pass to the next, so the
    // buffers must come from the same object in order.
    for (std::uint64_t i = 0; i < buffers; ++i) {
        RenderOutputBuffer(&generator, record, queue, buffer);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        // The one sample block is reused on each pass, so its bytes are copied out before the next
        // render. The length is audioDataByteSize as the render left it; a short buffer would show
        // up as a size mismatch in the test.
        rendered.insert(rendered.end(), bytes, bytes + buffer.audioDataByteSize);
    }
    return rendered;
}

// Every waveform, several levels and phases, a channel left off and one set to Off.
ChannelSettingsList MixedChannels()
{
    const WaveformType types[kChannelCount] = {kWaveformSine,  kWaveformSquare, kWaveformSawtooth,
                                               kWaveformTriangle, kWaveformWhite, kWaveformPink,
                                               kWaveformPulse, kWaveformSine,   kWaveformOff,
                                               kWaveformSquare, kWaveformWhite, kWaveformTriangle,
                                               kWaveformSine};
    ChannelSettingsList channels{};
    // With k from 0 the phase climbs from -90 in steps of 30 degrees, while the left level falls
    // from 1.0 and the right one rises from 0.3. Channel 2, for example, gets 686.5 Hz, phase -30,
    // left 0.9 and right 0.4, so swapped sides or mixed-up channels change the samples.
    for (int k = 0; k < kChannelCount; ++k) {
        channels[k].freq = 440.0 + 123.25 * k;
        channels[k].phase = 30.0 * k - 90.0;
        channels[k].volL = 1.0 - 0.05 * k;
        channels[k].volR = 0.3 + 0.05 * k;
        channels[k].genType = types[k];
        // Channel 12 has a sine and levels but is disabled, whereas channel 8 is enabled with the
        // waveform Off: two different ways of being silent.
        channels[k].enabled = k == 12 ? 0 : 1;
    }
    return channels;
}

void WriteBytes(const fs::path& path, const std::byte* data, std::size_t size)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a command opens it. A size below the image's length writes a truncated file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

struct RenderCase {
    const char* name;
    std::vector<std::string> options;
    std::size_t settingsBytes; // 0: no settings file; else MixedChannels' whole image
    // Sets on the in-process generator what the options ask of the command; the two must be
    // changed together.
    std::function<void(Generator&)> sweep;
    std::uint64_t buffers;
};

// The noise channels are compared byte for byte too, so this also requires that noise repeats
// exactly from a fresh generator.
TEST_F(RenderCommandTest, FileHoldsExactlyTheBuffersAFreshGeneratorRenders)
{
    const RenderCase cases[] = {
        {"first-run channels, no sweep: silence", {}, 0, [](Generator&) {}, 10},
        {"settings file and a reversing sweep",
         {"--buffers", "6", "--sweep-enabled", "--sweep-left", "--sweep-right", "--sweep-reverse",
          "--sweep-start", "300", "--sweep-end", "9000", "--sweep-rate", "250000",
          "--sweep-amplitude-left", "0.8", "--sweep-amplitude-right", "0.4"},
         kSettingsFileBytes,
         [](Generator& g) {
             SweepSettings& s = g.sweepSettings;
             s.sweepStart = 300;
             s.sweepEnd = 9000;
             s.sweepRate = 250000;
             s.sweepAmplitudeLeft = 0.8;
             s.sweepAmplitudeRight = 0.4;
             s.sweepEnabled = 1;
             s.sweepLeftEnabled = 1;
             s.sweepRightEnabled = 1;
             s.sweepReverse = 1;
         },
         6},
        {"settings file and a logarithmic one-shot on the left",
         {"--seconds", "0.5", "--sweep-one-shot", "--sweep-log", "--sweep-left", "--sweep-rate", "4000",
          "--sweep-amplitude-left", "1", "--sweep-amplitude-right", "1"},
         kSettingsFileBytes,
         [](Generator& g) {
             // The options of this case give no start or end, so 20 and 20000 here are the
             // command's own defaults under test. Half a second is 22050 frames, or 4.41 buffers,
             // hence the 5 below.
             SweepSettings& s = g.sweepSettings;
             s.sweepStart = 20;
             s.sweepEnd = 20000;
             s.sweepRate = 4000;
             s.sweepAmplitudeLeft = 1;
             s.sweepAmplitudeRight = 1;
             s.sweepLeftEnabled = 1;
             s.sweepLog = 1;
             // Stands for --sweep-one-shot; sweepEnabled is left alone because the options do not
             // hold --sweep-enabled.
             RequestOneShot(g);
         },
         5},
    };
    const SettingsImage image = EncodeSettingsImage(MixedChannels());
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        options.insert(options.begin(), {"--out", Path("take.wav")});
        if (c.settingsBytes != 0) {
            WriteBytes(Path("mix.settings"), image.data(), c.settingsBytes);
            options.insert(options.end(), {"--settings", Path("mix.settings")});
        }
        const ProgramRun outcome = Render(options);
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;

        auto generator = std::make_unique<Generator>();
        // Setup goes from the general to the particular: first-run channels, then the settings
        // file's channels when there is one, then the sweep. It must be finished before the first
        // buffer is rendered.
        ApplyFirstRunChannels(*generator);
        if (c.settingsBytes != 0)
            ApplyChannelSettings(*generator, DecodeSettingsImage(std::span(image.data(), c.settingsBytes)));
        c.sweep(*generator);
        const std::vector<std::uint8_t> expected = RenderInProcess(*generator, c.buffers);

        const std::vector<std::uint8_t> file = ReadBytes(Path("take.wav"));
        // Fatal on a mismatch, since the header reads and the begin() + kHeader below need a file
        // that long.
        ASSERT_EQ(file.size(), kHeader + c.buffers * kBufferBytes);
        // The RIFF size leaves out its own 8 leading bytes and the data size leaves out the whole
        // header. Ten buffers give a file of 200044 bytes, with 200036 at offset 4 and 200000 at
        // offset 40.
        EXPECT_EQ(Read32(file, 4), file.size() - 8);
        EXPECT_EQ(Read32(file, 40), file.size() - kHeader);
        EXPECT_TRUE(std::equal(file.begin() + kHeader, file.end(), expected.begin(), expected.end()));
    }
}

TEST_F(RenderCommandTest, SoxReadsTheRenderAsStereo16BitAt44100)
{
    const SettingsImage image = EncodeSettingsImage(MixedChannels());
    WriteBytes(Path("mix.settings"), image.data(), image.size());
    ASSERT_EQ(Render({"--out", Path("take.wav"), "--settings", Path("mix.settings"), "--buffers", "3"}).exitStatus, 0);

    // soxi prints one fact per flag and ends it with a newline. Its -s counts samples per channel,
    // so three buffers give 3 * 5000 = 15000, not 30000.
    const std::pair<const char*, const char*> facts[] = {
        {"-r", "44100\n"}, {"-c", "2\n"}, {"-b", "16\n"}, {"-s", "15000\n"}, {"-e", "Signed Integer PCM\n"}};
    for (const auto& [flag, value] : facts) {
        const ProgramRun info = RunProgram({"soxi", flag, Path("take.wav")});
        ASSERT_EQ(info.exitStatus, 0) << info.err;
        EXPECT_EQ(info.out, value) << flag;
    }

    // sox's own decoding of the samples gives back the bytes after the header.
    ASSERT_EQ(RunProgram({"sox", Path("take.wav"), "-t", "raw", Path("take.raw")}).exitStatus, 0);
    const std::vector<std::uint8_t> file = ReadBytes(Path("take.wav"));
    const std::vector<std::uint8_t> raw = ReadBytes(Path("take.raw"));
    EXPECT_TRUE(std::equal(file.begin() + kHeader, file.end(), raw.begin(), raw.end()));
    // Two silent files would pass the comparison above, so the render must hold some sound.
    EXPECT_FALSE(std::all_of(raw.begin(), raw.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(RenderCommandTest, SecondsRenderTheFewestBuffersThatCoverThem)
{
    // The count is rounded up: 1 s is 44100 / 5000 = 8.82, so 9 buffers, and 10 s is 88.2, so 89.
    // Zero seconds is accepted and leaves a file of the header alone.
    const std::pair<const char*, std::uint64_t> cases[] = {{"0", 0}, {"0.1", 1}, {"1", 9}, {"10", 89}};
    for (const auto& [seconds, buffers] : cases) {
        SCOPED_TRACE(seconds);
        ASSERT_EQ(Render({"--out", Path("take.wav"), "--seconds", seconds}).exitStatus, 0);
        EXPECT_EQ(fs::file_size(Path("take.wav")), kHeader + buffers * kBufferBytes);
    }
}

TEST_F(RenderCommandTest, DrainsAtLeastEveryHalfSecondOfAudio)
{
    // Four buffers last 0.45 s and a fifth would make 0.57 s, past the half second, so a drain
    // comes after 4 * 20000 = 80000 bytes. The whole error output is compared, so one extra log
    // line fails the test.
    const ProgramRun outcome = Render({"--out", Path("take.wav")});
    ASSERT_EQ(outcome.exitStatus, 0);
    // Ten buffers are 1.13 seconds: drains after the fourth and eighth buffer, then the last.
    EXPECT_EQ(outcome.err,
              "header:72 sampleChannelsSelected:2 sampleRateSelected:2 samplingSize:16 bytes:0\n"
              "80000 0\n"
              "160000 80000\n"
              "200000 160000\n"
              "header:72 sampleChannelsSelected:2 sampleRateSelected:2 samplingSize:16 bytes:200000\n");
}

TEST_F(RenderCommandTest, BadInputIsNamedAndLeavesNoOutput)
{
    fs::create_directory(Path("dir.settings"));
    ChannelSettingsList channels = MixedChannels();
    SettingsImage image = EncodeSettingsImage(channels);
    // Written while the channels are still good, so its length is the one thing wrong with it.
    WriteBytes(Path("short.settings"), image.data(), 1600);
    channels[4].volR = std::numeric_limits<double>::quiet_NaN();
    // The image is a separate encoding of the channels, so the NaN reaches it only by encoding
    // again.
    image = EncodeSettingsImage(channels);
    WriteBytes(Path("nan.settings"), image.data(), image.size());
    const std::string out = Path("take.wav");
    struct Case {
        std::vector<std::string> options;
        int exitStatus;
        std::string message;
    };
    // Status 2 stands for a command line that cannot be used, status 1 for a settings file that
    // cannot be read. A billion seconds would need about 1.8e14 bytes, far beyond the 32-bit sizes
    // of a WAV header.
    const Case cases[] = {
        {{"--out", out, "--loud"}, 2, "unknown option '--loud'"},
        {{"--out", out, "--buffers", "ten"}, 2, "--buffers needs a whole number of buffers, not 'ten'"},
        {{"--out", out, "--buffers", "2.5"}, 2, "--buffers needs a whole number"},
        {{"--out", out, "--seconds", "-1"}, 2, "--seconds needs a number of seconds, not '-1'"},
        {{"--out", out, "--seconds", "nan"}, 2, "--seconds needs a number of seconds"},
        {{"--out", out, "--seconds", "1e9"}, 2, "more than a WAV file can hold"},
        {{"--out", out, "--sweep-rate", "fast"}, 2, "--sweep-rate needs a number, not 'fast'"},
        {{"--out", out, "--sweep-start"}, 2, "--sweep-start needs a value"},
        {{"--out", out, "--buffers", "1", "--seconds", "1"}, 2, "--buffers excludes --seconds"},
        {{"--buffers", "1"}, 2, "--out FILE.wav is required"},
        {{"--out", out, "--settings", Path("none.settings")}, 1,
         "cannot read the settings file " + Path("none.settings").string() + ": No such file or directory"},
        {{"--out", out, "--settings", Path("dir.settings")}, 1,
         "cannot read the settings file " + Path("dir.settings").string() + ": Is a directory"},
        {{"--out", out, "--settings", "/dev/zero"}, 1,
         "cannot read the settings file /dev/zero: it is not a regular file"},
        {{"--out", out, "--settings", Path("short.settings")}, 1,
         "cannot read the settings file " + Path("short.settings").string() +
             ": it is 1600 bytes, not the 4000 bytes of a settings file"},
        {{"--out", out, "--settings", Path("nan.settings")}, 1,
         "cannot read the settings file " + Path("nan.settings").string() +
             ": channel 4's right level is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun outcome = Render(c.options);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(outcome.err.rfind("sonarith-cli render: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // The usage text must come with status 2 and must be absent with status 1.
        EXPECT_EQ(outcome.err.find("usage: sonarith-cli render") != std::string::npos, c.exitStatus == 2);
        // The cases share one output path, so a file left by any of them would fail the later ones
        // as well.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(outcome.out, "");
    }
}

// A subnormal number is a number: strtod's range error for it is no reason to refuse it.
TEST_F(RenderCommandTest, SubnormalNumbersAreTaken)
{
    // The last value is smaller than the least subnormal, about 4.9e-324, so strtod underflows to
    // zero and still reports a range error.
    for (const char* value : {"4.9e-324", "-2.2e-310", "1e-400"}) {
        SCOPED_TRACE(value);
        const ProgramRun outcome = Render({"--out", Path("take.wav"), "--sweep-start", value, "--sweep-rate", value});
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    }
    // However small, the time is above zero, so it rounds up to one whole buffer, unlike "0",
    // which gives none.
    EXPECT_EQ(Render({"--out", Path("take.wav"), "--seconds", "4.9e-324"}).exitStatus, 0);
    EXPECT_EQ(fs::file_size(Path("take.wav")), kHeader + kBufferBytes);
}

TEST_F(RenderCommandTest, OutputThatCannotBeWrittenIsNamed)
{
    // The first path fails on creation because its folder is missing. /dev/full opens normally and
    // refuses the first write, which is the header, so it reaches the other message.
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing/take.wav"), "cannot create " + Path("missing/take.wav").string() + ": No such file or directory"},
        {"/dev/full", "cannot write the header of /dev/full: No space left on device"},
    };
    for (const auto& [out, message] : cases) {
        SCOPED_TRACE(out);
        const ProgramRun outcome = Render({"--out", out});
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_NE(outcome.err.find("sonarith-cli render: " + message + "\n"), std::string::npos) << outcome.err;
    }
}

TEST_F(RenderCommandTest, HelpDescribesEveryOption)
{
    const ProgramRun outcome = Render({"--help"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    // The leading newline and two spaces require an entry of the option's own; a mention inside
    // another option's description does not count.
    for (const char* option : {"--out", "--settings", "--buffers", "--seconds", "--sweep-start", "--sweep-end",
                               "--sweep-rate", "--sweep-amplitude-left", "--sweep-amplitude-right",
                               "--sweep-enabled", "--sweep-left", "--sweep-right", "--sweep-reverse",
                               "--sweep-log", "--sweep-one-shot", "--help"})
        EXPECT_NE(outcome.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

} // namespace
