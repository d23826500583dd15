/*
 * Feeds the scope command WAV files of known shape, and in one test live sound from a server, and
 * checks the traces it writes as CSV. WriteFrames builds the input out of position functions such
 * as Pulses, the Scope helper runs the command with a fixed output path, and ReadRows parses the
 * result into one Row per drawn sample. Since the shapes change sign at known positions, the
 * expected trigger bases and sample values can be worked out by hand. Channel 1's search starts
 * from channel 0's base, so the two traces are checked together.
 */
#include "SineSettingsFile.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/SoundServer.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBufferFrames = 11025;
// A frame is 22050 samples per channel, half a second at 44100 Hz; a single buffer without its
// partner is not published.
constexpr int kFrameLength = 2 * kBufferFrames;  // one publish

// A channel's samples over one published frame, by position.
using Shape = std::function<std::int16_t(int position)>;

// -v, then v from 5 to 99, -v from 100 to 599, v from 600 to 1199, -v on: a trigger at level 0
// fires at base 101 on the fall at 100 (or on the rise there, once the frame is negated), and
// once more at 1201 for a search from 101 on.
Shape Pulses(std::int16_t v)
{
    // The || groups before the ?:, so v holds inside either range and -v elsewhere. Negation
    // promotes to int, hence the cast back.
    return [v](int i) { return std::int16_t((i >= 5 && i < 100) || (i >= 600 && i < 1200) ? v : -v); };
}

Shape Level(std::int16_t v)
{
    return [v](int) { return v; };
}

struct FrameShapes {
    Shape left, right;
};

// A WAV file of whole frames, then `extraFrames` frames of silence.
void WriteFrames(const fs::path& path, const std::vector<FrameShapes>& frames, int extraFrames = 0)
{
    std::vector<std::int16_t> samples;
    for (const FrameShapes& frame : frames) {
        for (int i = 0; i < kFrameLength; ++i) {
            // Left before right, the interleaved order of stereo frames.
            samples.push_back(frame.left(i));
            samples.push_back(frame.right(i));
        }
    }
    // Two samples per frame: 77 extra frames append 154 zeros.
    samples.resize(samples.size() + 2 * std::size_t(extraFrames), 0);
    WriteWavFile(path, samples);
}

struct Row {
    long long frame, index, base0, channel0, base1, channel1;
};

// The rows of the command's CSV, after checking its header.
std::vector<Row> ReadRows(const fs::path& path)
{
    std::istringstream text(ReadText(path));
    std::string line;
    std::getline(text, line);
    // Non-fatal checks are used here because GoogleTest's ASSERT macros need a function that
    // returns void.
    EXPECT_EQ(line, "frame,index,base_0,channel_0,base_1,channel_1");
    std::vector<Row> rows;
    while (std::getline(text, line)) {
        Row row{};
        char rest = 0;
        // The final %c matches only if something follows the sixth number; sscanf then returns 7
        // and the row fails, just as it does with a number missing.
        EXPECT_EQ(std::sscanf(line.c_str(), "%lld,%lld,%lld,%lld,%lld,%lld%c", &row.frame, &row.index,
                              &row.base0, &row.channel0, &row.base1, &row.channel1, &rest), 6)
            << line;
        rows.push_back(row);
    }
    return rows;
}

class ScopeCommandTest : public ::testing::Test {
protected:
    // Adds the subcommand in front and the fixture's CSV path at the end. A test that needs
    // another output path, or none, has to call RunCli itself.
    ProgramRun Scope(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "scope");
        arguments.insert(arguments.end(), {"--out", csv.string()});
        return RunCli(std::move(arguments));
    }

    // Members are initialized in the order declared, so the folder must come before dir, and dir
    // before the two paths built from it.
    const TemporaryFolder folder{"scope-cli"};
    const fs::path& dir = folder.path();
    const fs::path wav = dir / "in.wav";
    const fs::path csv = dir / "traces.csv";
};

TEST_F(ScopeCommandTest, CaptureAndTriggerCasesAndChannelOneSearchingFromChannelZerosBase)
{
    // What the last frame draws at indexes 0 and 499 (positions base + 0, base + 499).
    struct Expected {
        long long base0, channel0At0, channel0At499, base1, channel1At0;
    };
    // The range slider acts as a power of ten with its sign turned: -2 is a gain of 100, and -0.5
    // is about 3.16, which takes 3 to 9.49 and so to 9. With base 101, index 0 shows position 101,
    // where Pulses is -v, and index 499 shows position 600, where it is v again. Channel 1
    // searches on from 101, finds the fall at 1200 and draws from 1201.
    const struct Case {
        const char* what;
        std::vector<FrameShapes> frames;
        std::vector<std::string> options;
        Expected last;
        // Log line of just one of the channels. When a search fails, its triggerBase differs from
        // the base in the CSV: 21060 is logged where the row says 0.
        std::string logLine;
    } cases[] = {
        {"gain 100 limits 400 to 32767 and -400 to -32767, never -32768; gain 1 passes 400",
         {{Pulses(400), Pulses(400)}},
         {"--range1", "-2", "--invert1", "--polarity1", "--range2", "0", "--invert2", "--polarity2"},
         {101, -32767, 32767, 1201, -400},
         "ch 1 triggerBase 1201   displayBuflength 1000"},
        {"slider -0.5 turns 3 into 9 and -3 into -9; slider -3 is limited to -2",
         {{Pulses(3), Pulses(3)}},
         {"--range1", "-0.5", "--range2", "-3", "--invert1", "--invert2", "--polarity1", "--polarity2"},
         {101, -9, 9, 1201, -300},
         "ch 0 triggerBase 101   displayBuflength 1000"},
        {"invert off publishes 1000 as -1000; the negated frame rises through 0 at 100",
         {{Pulses(1000), Pulses(1000)}},
         {},
         {101, 1000, -1000, 1201, 1000},
         "ch 0 triggerBase 101   displayBuflength 1000"},
        {"a level above every sample draws the zero held frame; channel 1 then searches from 0",
         {{Pulses(1000), Pulses(1000)}},
         {"--trigger1", "30000", "--invert1", "--polarity1", "--invert2", "--polarity2"},
         {0, 0, 0, 101, -1000},
         "ch 0 triggerBase 21060   displayBuflength 1000"},
        {"a trigger that never fires again keeps showing the last frame that did",
         {{Pulses(1000), Pulses(1000)}, {Level(500), Level(500)}},
         {"--invert1", "--invert2", "--polarity1", "--polarity2"},
         {101, -1000, 1000, 1201, -1000},
         "ch 0 triggerBase 21050   displayBuflength 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFrames(wav, c.frames);
        std::vector<std::string> arguments = {"--in", wav.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Scope(arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.err.find(c.logLine + "\n"), std::string::npos) << run.err;

        const std::vector<Row> rows = ReadRows(csv);
        ASSERT_EQ(rows.size(), 1000 * c.frames.size());
        // First row of the last frame. Each frame adds 1000 rows, so this is 0 for one frame and
        // 1000 for two.
        const std::size_t last = 1000 * (c.frames.size() - 1);
        for (std::size_t i = 0; i < 1000; ++i) {
            ASSERT_EQ(rows[last + i].frame, long(c.frames.size() - 1));
            ASSERT_EQ(rows[last + i].index, long(i));
            ASSERT_EQ(rows[last + i].base0, c.last.base0);
            ASSERT_EQ(rows[last + i].base1, c.last.base1);
        }
        EXPECT_EQ(rows[last].channel0, c.last.channel0At0);
        EXPECT_EQ(rows[last + 499].channel0, c.last.channel0At499);
        EXPECT_EQ(rows[last].channel1, c.last.channel1At0);
        // The second frame holds a constant level with no crossing, so its rows must repeat the
        // first frame's samples while the frame number still moves on to 1.
        if (c.frames.size() > 1) {
            for (std::size_t i = 0; i < 1000; ++i) {
                ASSERT_EQ(rows[last + i].channel0, rows[i].channel0) << i;
                ASSERT_EQ(rows[last + i].channel1, rows[i].channel1) << i;
            }
        }
    }
}

TEST_F(ScopeCommandTest, APartialLastBufferIsLeftOverAndAnOddBufferNeverPublishes)
{
    // One frame, one more whole buffer (half a frame, never published), 77 frames over.
    WriteFrames(wav, {{Pulses(1000), Pulses(1000)}}, kBufferFrames + 77);
    const ProgramRun run = Scope({"--in", wav.string(), "--sweep", "4"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "drew 1 frame of 10 samples per trace into " + csv.string() + "\n");
    EXPECT_NE(run.err.find("77 frames left over after the last whole buffer of 11025 frames"), std::string::npos)
        << run.err;
    // One drawing: one search per channel.
    EXPECT_NE(run.err.find("ch 0 triggerBase 101   displayBuflength 10\n"
                           "ch 1 triggerBase 1201   displayBuflength 10\n"),
              std::string::npos)
        << run.err;
    // Three lines in total: the leftover notice and one trigger line per channel. A second drawing
    // would add more.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
    const std::vector<Row> rows = ReadRows(csv);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[9].index, 9);
    // Index 9 from base 101 is position 110, where Pulses gives -1000; with invert off the sign is
    // turned.
    EXPECT_EQ(rows[9].channel0, 1000);
}

TEST_F(ScopeCommandTest, BadOptionsNameThemselves)
{
    // The input is valid, so the option alone can be what the command refuses.
    WriteFrames(wav, {{Level(0), Level(0)}});
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--range1", "nan"}, "--range1 needs a finite number, not 'nan'"},
        {{"--trigger2", "inf"}, "--trigger2 needs a finite number, not 'inf'"},
        {{"--sweep", "2x"}, "--sweep needs a finite number, not '2x'"},
        {{"--offset1", "3"}, "unknown option '--offset1'"},
        {{"--polarity3"}, "unknown option '--polarity3'"},
        {{"--range2"}, "--range2 needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"scope", "--in", wav.string(), "--out", csv.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.error;
        // Matched from the very start: the message, a blank line, then the usage.
        EXPECT_EQ(run.err.rfind("sonarith-cli scope: " + c.error + "\n\nusage: sonarith-cli scope", 0), 0u)
            << run.err;
    }
    // The first element names its type because a nested brace list alone gives the compiler
    // nothing to deduce the list's element type from.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"scope", "--in", wav.string()}, {"scope", "--out", csv.string()}}) {
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find("usage: sonarith-cli scope"), std::string::npos) << run.err;
    }
    // Help is given without --in or --out, and goes to standard output with status 0.
    const ProgramRun help = RunCli({"scope", "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--sweep V"), std::string::npos) << help.out;
}

TEST_F(ScopeCommandTest, FilesAndDevicesThatFailEndTheCommand)
{
    // One buffer of silence and no full frame: a readable WAV file that is still too short to
    // draw.
    WriteFrames(wav, {}, kBufferFrames);
    std::ofstream(dir / "text.wav") << "not audio at all";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--in", wav.string()}, "too short for one frame"},
        {{"--in", (dir / "text.wav").string()}, "text.wav: Format not recognised"},
        {{"--in", (dir / "missing.wav").string()}, "missing.wav: System error : No such file or directory"},
        {{"--audio=loopback", "--device", "no such device", "--seconds", "1"},
         "no input device has the identifier or name 'no such device'"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Scope(c.arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // Goes through RunCli because Scope would add a second --out. The input is still the short
    // file, yet the error expected is the one about the output path.
    const ProgramRun run = RunCli({"scope", "--in", wav.string(), "--out", (dir / "none" / "t.csv").string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("sonarith-cli scope: cannot write " + (dir / "none" / "t.csv").string()),
              std::string::npos)
        << run.err;
}

TEST_F(ScopeCommandTest, TriggersOnTheGeneratorsSinePlayedIntoTheServer)
{
    RequireSoundServer();
    TestSink sink;
    ASSERT_TRUE(sink.Loaded()) << sink.module;
    WriteOneSineSettings(dir / "sine.settings", 1000.0);
    // Written by the player thread and read only after join. No ASSERT may stand between the
    // thread's start and the join, since returning early would destroy a joinable thread and end
    // the process.
    ProgramRun played;
    std::thread player([&] {
        played = RunCli({"play", "--settings", (dir / "sine.settings").string(), "--device", sink.description,
                         "--seconds", "6"});
    });
    // The monitor hears what is played into the null sink.
    const ProgramRun run = Scope({"--audio=server", "--device", sink.name + ".monitor", "--seconds", "3"});
    player.join();
    ASSERT_EQ(played.exitStatus, 0) << played.err;
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Three seconds at two frames a second make 6. The player runs for 6 s, so the tone outlasts
    // the capture.
    EXPECT_EQ(run.out, "drew 6 frames of 1000 samples per trace into " + csv.string() + "\n");

    // The last frame shows the tone at full scale, ten periods every 441 samples.
    const std::vector<Row> rows = ReadRows(csv);
    ASSERT_EQ(rows.size(), 6000u);
    const Row* last = &rows[5000];
    long long highest = 0;
    // At 1000 Hz a period is 44.1 samples, so 441 is the shortest shift that is a whole number of
    // both periods and samples. The tolerance of 330 is about one percent of full scale.
    for (int i = 0; i + 441 < 1000; ++i) {
        highest = std::max(highest, last[i].channel0);
        ASSERT_NEAR(last[i].channel0, last[i + 441].channel0, 330) << i;
    }
    EXPECT_GT(highest, 30000);

    // The right channel hears the same tone, so channel 1's search from channel 0's base runs
    // over channel 0's trace: armed below 0 (polarity off), it fires on the first sample above
    // 0 at least 10 later, and draws channel 0's samples from there.
    int armed = 0;
    while (armed < 1000 && last[armed].channel0 >= 0)
        ++armed;
    // Starts at the earliest sample that may fire, 11 past the arming one. If the trace never went
    // below 0, armed is 1000 and this gives 1011, which the check below turns into a failure.
    int fired = armed + 1 + 10;
    while (fired < 1000 && last[fired].channel0 <= 0)
        ++fired;
    // Also leaves at least 500 samples of overlap for the last comparison.
    ASSERT_LT(fired, 500);
    // The base is one past the sample that fires, just as a change at position 100 gives base 101
    // in the file tests.
    const int shift = fired + 1;
    EXPECT_EQ(last[0].base1, last[0].base0 + shift);
    // Compared exactly, without a tolerance: both traces come from the same captured frame, and
    // the two sides carry equal samples.
    for (int i = 0; i + shift < 1000; ++i)
        ASSERT_EQ(last[i].channel1, last[i + shift].channel0) << i;
}

} // namespace
