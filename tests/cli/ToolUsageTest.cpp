// The tool's own usage: the list of its commands, and what it says of a command it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

// Kept by hand: a new command is tested only once it is added here.
constexpr const char* kCommands[] = {"render", "play", "devices", "spectrum", "waterfall", "scope"};

TEST(ToolUsage, ListsEveryCommandAndEachCommandDescribesItself)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"help"}}) {
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out.rfind("usage: sonarith-cli COMMAND [OPTIONS]\n", 0), 0u) << run.out;
        // The line break, indent and trailing space tie the match to a row of the list, so a name
        // inside other text does not count.
        for (const char* command : kCommands)
            EXPECT_NE(run.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    }
    for (const char* command : kCommands) {
        const ProgramRun run = RunCli({command, "--help"});
        EXPECT_EQ(run.exitStatus, 0) << command;
        EXPECT_EQ(run.out.rfind(std::string("usage: sonarith-cli ") + command + " ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\n  --help "), std::string::npos) << run.out;
        // Only the tool's own help has this heading, so its absence shows that the command
        // answered for itself.
        EXPECT_EQ(run.out.find("commands:"), std::string::npos) << run.out;
    }
}

TEST(ToolUsage, NoCommandOrAnUnknownOneIsBadUsage)
{
    // The same usage as for --help, but nobody asked for it, so it goes to standard error with
    // status 2.
    const ProgramRun none = RunCli({});
    EXPECT_EQ(none.exitStatus, 2);
    EXPECT_EQ(none.err.rfind("usage: sonarith-cli COMMAND", 0), 0u) << none.err;
    // The unknown name is reported first, and the options behind it are not mentioned.
    const ProgramRun unknown = RunCli({"record", "--out", "x.wav"});
    EXPECT_EQ(unknown.exitStatus, 2);
    EXPECT_EQ(unknown.err.rfind("sonarith-cli: unknown command 'record'\n\nusage: sonarith-cli COMMAND", 0), 0u)
        << unknown.err;
}

} // namespace
