/*
 * Runs the devices command as a separate process and checks its table, where its log goes and how
 * it refuses bad arguments. The loopback mode gives a fixed table that can be compared whole; with
 * a sound server the list varies, so there the tests look for single rows and their order.
 * Refusals are told by exit status 2 and a message on standard error.
 */
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProgramRun.h"
#include "support/SoundServer.h"

namespace {

TEST(DevicesCommand, ListsTheLoopbackAlone)
{
    const ProgramRun run = RunCli({"devices", "--audio=loopback"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "position  identifier  name               unique identifier  inputs  outputs\n"
                       "0         1280266064  Sonarith Loopback  sonarith-loopback  2       2\n");
    EXPECT_NE(run.err.find("GetInputDevices"), std::string::npos); // the catalogue's trace
}

// Without --verbose the log goes to its file alone: a terminal shows the table and nothing else.
TEST(DevicesCommand, KeepsItsLogInTheLogFileUnlessVerbose)
{
    // A state folder of its own gives the run a fresh log file, apart from the user's log.
    const TemporaryFolder state("state");
    const std::string stateHome = "XDG_STATE_HOME=" + state.path().string();
    const ProgramRun quiet = RunProgram({SONARITH_CLI, "devices", "--audio=loopback"}, {stateHome});
    EXPECT_EQ(quiet.exitStatus, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_NE(quiet.out.find("Sonarith Loopback"), std::string::npos);
    std::ifstream logFile(state.path() / "sonarith" / "sonarith.log");
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("GetInputDevices"), std::string::npos);

    // Runs after the log file was read, so the trace found above can only have come from the quiet
    // run.
    const ProgramRun verbose = RunProgram({SONARITH_CLI, "devices", "--verbose", "--audio=loopback"}, {stateHome});
    // Verbose adds the log on standard error and leaves the table unchanged.
    EXPECT_EQ(verbose.out, quiet.out);
    EXPECT_NE(verbose.err.find("GetInputDevices"), std::string::npos);
}

TEST(DevicesCommand, ListsTheServersDevicesBeforeTheLoopback)
{
    RequireSoundServer();
    const ProgramRun run = RunCli({"devices"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The spaces on both sides match the name as a whole table cell, not as part of a longer name.
    const std::size_t sink = run.out.find("  Test-Sink ");
    const std::size_t monitor = run.out.find("  test.monitor ");
    const std::size_t loopback = run.out.find("  Sonarith Loopback ");
    ASSERT_NE(sink, std::string::npos) << run.out;
    ASSERT_NE(monitor, std::string::npos) << run.out;
    // Offsets in the printed text stand for the order of the rows.
    EXPECT_LT(monitor, loopback);
    // Other tests may add sinks meanwhile, which widens the columns.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\n[0-9]+ +[0-9]+ +Test-Sink +test +0 +2\n")))
        << run.out;
}

TEST(DevicesCommand, RefusesUnknownOptionsAndModes)
{
    // Each case has its own environment, as the audio mode can come from an option or from
    // SONARITH_AUDIO, and the message names the source at fault.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        const char* message;
    } cases[] = {
        {{"devices", "--audio=speakers"}, {}, "unknown audio mode in '--audio=speakers' (auto, server or loopback)"},
        {{"devices"}, {"SONARITH_AUDIO=bogus"}, "SONARITH_AUDIO: unknown audio mode 'bogus'"},
        {{"devices", "--all"}, {}, "unknown option '--all'"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunCli(c.arguments, c.environment);
        EXPECT_EQ(run.exitStatus, 2) << c.arguments.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The option wins over the environment.
    EXPECT_EQ(RunCli({"devices", "--audio=loopback"}, {"SONARITH_AUDIO=bogus"}).exitStatus, 0);
    // Asking for help is no usage error, so it exits with 0.
    EXPECT_EQ(RunCli({"devices", "--help"}).exitStatus, 0);
}

} // namespace
