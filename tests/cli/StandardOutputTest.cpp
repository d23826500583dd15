// Where the commands' results and summaries go: results that cannot reach standard output fail
// the command, and a summary never mixes into results written to standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

namespace {

// Two seconds: enough for a transform, a waterfall block and a scope frame.
constexpr std::size_t kSamples = 2 * 88200;

// sonarith-cli with its standard output sent to a device that is always full.
ProgramRun RunCliIntoFullDevice(const std::vector<std::string>& arguments)
{
    std::vector<std::string> shell = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", SONARITH_CLI};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return RunProgram(shell);
}

class StandardOutputTest : public ::testing::Test {
protected:
    StandardOutputTest() { WriteWavFile(wav, std::vector<std::int16_t>(kSamples, 1000)); }

    const TemporaryFolder folder{"standard-output"};
    const std::string wav = folder.Path("in.wav").string();
};

TEST_F(StandardOutputTest, ResultsLostOnTheWayOutFailTheCommand)
{
    const std::string csv = folder.Path("power.csv").string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"devices", "--audio=loopback"}, {"spectrum", "--in", wav, "--out", csv},
          {"render", "--help"}}) {
        SCOPED_TRACE(arguments.front());
        const ProgramRun run = RunCliIntoFullDevice(arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("sonarith-cli: cannot write to standard output: No space left on device\n"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(StandardOutputTest, SummariesGoToStandardErrorWhenTheResultsGoToStandardOutput)
{
    const struct {
        std::vector<std::string> arguments;
        std::string summary;
    } cases[] = {
        {{"scope", "--in", wav, "--out", "/dev/stdout"}, "drew 4 frames"},
        {{"waterfall", "--in", wav, "--out", "/dev/stdout"}, "painted "},
        {{"spectrum", "--in", wav, "--out", "/dev/stdout"}, "strongest bin 0 at 0.0000 Hz\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ProgramRun run = RunCli(c.arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.err.find(c.summary), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find(c.summary), std::string::npos);
    }
    const ProgramRun scope = RunCli({"scope", "--in", wav, "--out", "/dev/stdout"});
    EXPECT_EQ(scope.out.rfind("frame,index,base_0,channel_0,base_1,channel_1\n", 0), 0u);
    EXPECT_EQ(scope.out.back(), '\n');
    EXPECT_EQ(scope.out.substr(scope.out.rfind('\n', scope.out.size() - 2) + 1, 2), "3,");
    // Standard output sent to a file is written where it stands, not replaced.
    const std::string appended = folder.Path("appended.csv").string();
    std::ofstream(appended) << "before\n";
    const ProgramRun shell = RunProgram({"sh", "-c", "exec \"$0\" \"$@\" >>\"$OUT\"", SONARITH_CLI, "spectrum", "--in",
                                         wav, "--out", "/dev/stdout"},
                                        {"OUT=" + appended});
    ASSERT_EQ(shell.exitStatus, 0) << shell.err;
    EXPECT_EQ(ReadText(appended).rfind("before\nbin,frequency_hz,power\n", 0), 0u);
    // A PNG ends with its image-end chunk and that chunk's checksum.
    const ProgramRun waterfall = RunCli({"waterfall", "--in", wav, "--out", "/dev/stdout"});
    ASSERT_GE(waterfall.out.size(), 8u);
    EXPECT_EQ(waterfall.out.substr(waterfall.out.size() - 8), std::string("IEND\xAE\x42\x60\x82", 8));
}

} // namespace
