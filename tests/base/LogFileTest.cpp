/*
 * Checks the program's log: how its file rotates at a size limit, which lines also reach standard
 * error, and what happens when writing fails or several threads log at once. Some tests drive a
 * RotatingLogFile directly; others redirect the process-wide log with StartLogFile and then call
 * Log and LogWarning. That redirection outlives a test, so the fixture undoes it. The files are
 * read back as text and compared.
 */
#include "base/Log.h"
#include "base/LogFile.h"

#include "support/SmallDisk.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file that is missing or cannot be opened reads as an empty string.
std::string Contents(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Puts the log back on standard error, whatever a test left it at.
class LogFileTest : public testing::Test {
protected:
    // The destructor's body runs before the members are destroyed, so the log leaves its file
    // while the temporary folder is still there.
    ~LogFileTest() override { sonarith::StartLogFile({}, false); }

    TemporaryFolder folder{"log"};
};

TEST_F(LogFileTest, TheFileIsBoundedAndTheTwoBeforeItAreKept)
{
    const std::filesystem::path path = folder.path() / "state" / "sonarith.log"; // a folder yet to be made
    {
        // At most 100 bytes a file and two older files. The inner scope destroys this log before
        // another opens the same path.
        sonarith::RotatingLogFile log(path.string(), 100, 2);
        for (int line = 0; line < 20; ++line)
            log.Write("line " + std::to_string(line) + " of the log, 30 bytes"); // 29 bytes with its newline
    }
    // Three lines a file: the newest in the log, the older ones in .1 and .2, the rest gone.
    EXPECT_EQ(Contents(path), "line 18 of the log, 30 bytes\nline 19 of the log, 30 bytes\n");
    EXPECT_EQ(Contents(path.string() + ".1"),
              "line 15 of the log, 30 bytes\nline 16 of the log, 30 bytes\nline 17 of the log, 30 bytes\n");
    // Twenty lines in threes: 18 and 19 are in the log, 15 to 17 in .1 and 12 to 14 in .2. A
    // fourth line of 29 bytes would make 116, over the limit of 100.
    EXPECT_TRUE(Contents(path.string() + ".2").starts_with("line 12 "));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".3"));

    // A later run goes on from the size the file has.
    sonarith::RotatingLogFile again(path.string(), 100, 2);
    again.Write("line 20 of the log, 30 bytes");
    again.Write("line 21 of the log, 30 bytes");
    EXPECT_EQ(Contents(path), "line 21 of the log, 30 bytes\n");
}

TEST_F(LogFileTest, TheLogGoesToItsFileAndStandardErrorGetsItsWarningsOrAllWhenVerbose)
{
    const std::filesystem::path path = folder.path() / "sonarith.log";
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        // Without this the verbose pass would find the first pass's two lines in the file as well.
        // Removing a file that is not there is no error.
        std::filesystem::remove(path);
        sonarith::StartLogFile(path.string(), verbose);
        testing::internal::CaptureStderr();
        sonarith::Log("column %d", 7);
        sonarith::LogWarning("cannot write %s", "/full/disk");
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Contents(path), "column 7\ncannot write /full/disk\n");
        // The file gets both lines in either mode; verbose changes only what standard error shows.
        EXPECT_EQ(shown, verbose ? "column 7\ncannot write /full/disk\n" : "cannot write /full/disk\n");
    }
}

// A log that cannot be written loses its lines, and the program goes on: where the folder
// cannot be made, and on a disk that fills up.
TEST_F(LogFileTest, ALogFileThatCannotBeWrittenStopsNothing)
{
    // A plain file where the folder should be makes creating it fail for root too, which missing
    // permissions would not.
    std::ofstream(folder.path() / "a file") << "not a folder";
    sonarith::StartLogFile((folder.path() / "a file" / "sonarith.log").string(), false);
    testing::internal::CaptureStderr();
    sonarith::Log("lost");
    sonarith::LogWarning("still shown");
    // The plain line is gone from both places, as the log is not verbose; the warning does not
    // depend on the file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "still shown\n");

    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // The limit lies far above the 10,000 lines of 25 bytes written below, 250,000 bytes in all,
    // so rotation plays no part.
    sonarith::RotatingLogFile log(disk.Path("sonarith.log").string(), 1'000'000, 2);
    log.Write("before the disk is full");
    disk.Fill();
    for (int line = 0; line < 10'000; ++line)
        log.Write("a line that does not fit");
    // Only the beginning is compared, since some of the later lines may still have fitted into the
    // file's last block.
    EXPECT_TRUE(Contents(disk.Path("sonarith.log")).starts_with("before the disk is full\n"));
}

// Lines from several threads at once arrive whole, none lost.
TEST_F(LogFileTest, LinesFromSeveralThreadsArriveWhole)
{
    const std::filesystem::path path = folder.path() / "sonarith.log";
    sonarith::StartLogFile(path.string(), false);
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    // Each thread takes its own copy of t, as the loop goes on changing the variable while the
    // threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int line = 0; line < kLines; ++line)
                sonarith::Log("thread %d line %d", t, line);
        });
    for (std::thread& thread : threads)
        thread.join();
    std::ifstream file(path);
    int lines = 0;
    for (std::string line; std::getline(file, line); ++lines)
        EXPECT_TRUE(line.starts_with("thread ") && line.find(" line ") != std::string::npos) << line;
    // A lost line or a missing newline would make the count fall short of 4 × 500 = 2000.
    EXPECT_EQ(lines, kThreads * kLines);
}

TEST(DefaultLogFilePathTest, IsInTheStateFolderOfTheXdgBaseDirectories)
{
    // Copied into strings before the first setenv, which may invalidate the pointer getenv gave.
    const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_STATE_HOME", "/state", 1);
    EXPECT_EQ(sonarith::DefaultLogFilePath(), "/state/sonarith/sonarith.log");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(sonarith::DefaultLogFilePath(), "/home/someone/.local/state/sonarith/sonarith.log");
    setenv("HOME", savedHome.c_str(), 1);
    // An empty string here stands for a variable that was unset, and it stays unset.
    if (!savedState.empty())
        setenv("XDG_STATE_HOME", savedState.c_str(), 1);
}

} // namespace
