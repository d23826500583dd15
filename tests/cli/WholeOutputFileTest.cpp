// Every file the commands write is written whole or not at all: a file already there stays as
// it was until the whole new one takes its place, a full disk leaves it untouched and nothing
// beside it, and a target that is not a regular file is written through, never replaced.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/SmallDisk.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOldContents = "the file as it was\n";

// Two seconds: enough for a transform, a waterfall block and a scope frame.
std::vector<std::int16_t> Tone()
{
    std::vector<std::int16_t> samples(2 * 88200);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t((i * 7919) % 20000 - 10000);
    return samples;
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The commands, each writing its one output file to out; sweep is a recording of the
// measure commands' one-second sweep.
std::vector<std::vector<std::string>> Commands(const std::string& wav, const std::string& sweep, const std::string& out)
{
    return {
        {"measure", "sweep", "--seconds", "1", "--out", out},
        {"measure", "response", "--recorded", sweep, "--seconds", "1", "--out", out},
        {"measure", "noise", "--in", wav, "--out", out},
        {"spectrum", "--in", wav, "--out", out},
        {"spectrum", "--in", wav, "--plot", out},
        {"scope", "--in", wav, "--out", out},
        {"waterfall", "--in", wav, "--out", out},
        {"render", "--out", out},
    };
}

class WholeOutputFileTest : public ::testing::Test {
protected:
    WholeOutputFileTest()
    {
        WriteWavFile(wav, Tone());
        const ProgramRun written = RunCli({"measure", "sweep", "--seconds", "1", "--out", sweep});
        EXPECT_EQ(written.exitStatus, 0) << written.err;
    }

    const TemporaryFolder folder{"whole-output"};
    const TemporaryFolder inputs{"whole-output-inputs"};
    const std::string wav = folder.Path("in.wav").string();
    const std::string sweep = inputs.Path("sweep.wav").string();
};

TEST_F(WholeOutputFileTest, AFullDiskLeavesTheFileThereAsItWasAndNothingBesideIt)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const fs::path out = disk.Path("result");
    std::ofstream(out) << kOldContents;
    disk.Fill();
    for (const std::vector<std::string>& arguments : Commands(wav, sweep, out.string())) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(out.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
        EXPECT_EQ(ReadText(out), kOldContents);
        EXPECT_EQ(Names(disk.Path("")), (std::set<std::string>{"filler", "result"}));
    }
}

TEST_F(WholeOutputFileTest, AFileThereIsReplacedOnlyByAWholeNewOne)
{
    const fs::path out = folder.Path("result");
    for (const std::vector<std::string>& arguments : Commands(wav, sweep, out.string())) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::ofstream(out) << kOldContents;
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(ReadText(out), kOldContents);
        EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"in.wav", "result"}));
    }
    // A bad input is found before anything takes the file's place.
    std::ofstream(out) << kOldContents;
    const ProgramRun run = RunCli({"scope", "--in", folder.Path("missing.wav").string(), "--out", out.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ReadText(out), kOldContents);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"in.wav", "result"}));
}

TEST_F(WholeOutputFileTest, ADeviceNodeIsWrittenThroughAndStaysADevice)
{
    const fs::path node = folder.Path("null");
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    for (const std::vector<std::string>& arguments : Commands(wav, sweep, node.string())) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_TRUE(fs::is_character_file(node));
        EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"in.wav", "null"}));
    }
}

} // namespace
