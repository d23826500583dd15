// The commands on a sound server that dies or freezes while they use it, or is frozen before
// they start: they end as soon as the loss is known, say so, and exit with 1.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProgramRun.h"
#include "support/SoundServer.h"

namespace {

using namespace std::chrono_literals;

// Longer than the server takes to be found gone (a few seconds), far shorter than the commands
// would run with it.
constexpr auto kPatience = 20s;
constexpr const char* kLongRun = "60";

enum class Loss { Killed, Frozen };

struct LossCase {
    Loss loss;
    const char* name;
    const char* reason; // what the commands say of the loss
};

constexpr LossCase kLosses[] = {{Loss::Killed, "killed", "the sound server went away"},
                                {Loss::Frozen, "frozen", "the sound server stopped answering"}};

void Lose(PrivateServer& server, Loss loss)
{
    if (loss == Loss::Killed)
        server.Kill();
    else
        server.Stop();
}

// Runs the command on the private server, loses the server once the command is under way,
// and returns how the command ended.
std::optional<ProgramRun> RunAndLoseTheServer(const std::vector<std::string>& arguments, const std::string& underWay,
                                              Loss loss)
{
    PrivateServer server;
    if (!server.Start()) {
        ADD_FAILURE() << "could not start a private sound server";
        return std::nullopt;
    }
    RunningProgram program = RunningProgram::StartCli(arguments, {"PULSE_SERVER=" + server.Address()});
    EXPECT_TRUE(program.WaitForError(underWay, kPatience)) << program.ErrorText();
    std::this_thread::sleep_for(1s); // some of the sound has gone through
    Lose(server, loss);
    return program.Wait(kPatience);
}

TEST(ServerLoss, PlayEndsWhenTheServerIsGoneSaysHowMuchWasPlayedAndFails)
{
    for (const LossCase& entry : kLosses) {
        SCOPED_TRACE(entry.name);
        const std::optional<ProgramRun> run =
            RunAndLoseTheServer({"play", "--audio=server", "--seconds", kLongRun}, "Device: Null Output id ", entry.loss);
        ASSERT_TRUE(run) << "play went on after the server was " << entry.name;
        EXPECT_EQ(run->exitStatus, 1) << run->err;
        EXPECT_NE(run->err.find("sonarith-cli play: the output stream stopped after "), std::string::npos) << run->err;
        EXPECT_NE(run->err.find(" s played, "), std::string::npos) << run->err;
        EXPECT_NE(run->err.find(std::string(": ") + entry.reason + "\n"), std::string::npos) << run->err;
        EXPECT_EQ(run->err.find(std::string(kLongRun) + " s played"), std::string::npos) << run->err;
        if (entry.loss == Loss::Frozen) {
            EXPECT_NE(run->err.find("Sound server: no answer to a heartbeat within 3 s: taken as gone"),
                      std::string::npos)
                << run->err;
        }
    }
}

TEST(ServerLoss, ACaptureFailsAsSoonAsTheServerIsGone)
{
    for (const LossCase& entry : kLosses) {
        SCOPED_TRACE(entry.name);
        // The capture is under way once the first buffers came.
        const std::optional<ProgramRun> run = RunAndLoseTheServer(
            {"spectrum", "--audio=server", "--device", "private.monitor", "--seconds", kLongRun}, "", entry.loss);
        ASSERT_TRUE(run) << "the capture went on after the server was " << entry.name;
        EXPECT_EQ(run->exitStatus, 1) << run->err;
        EXPECT_NE(run->err.find("private.monitor delivered "), std::string::npos) << run->err;
        EXPECT_NE(run->err.find(std::string(" buffers, then its stream stopped: ") + entry.reason), std::string::npos)
            << run->err;
    }
}

// A frozen server accepts the connection and never answers: the commands give up on it
// within a few seconds, say why, and go on with the loopback.
TEST(ServerLoss, AFrozenServerIsGivenUpOnWithinSeconds)
{
    PrivateServer server;
    ASSERT_TRUE(server.Start());
    server.Stop();
    const std::vector<std::string> environment = {"PULSE_SERVER=" + server.Address()};
    RunningProgram devices = RunningProgram::StartCli({"devices"}, environment);
    const std::optional<ProgramRun> listed = devices.Wait(kPatience);
    ASSERT_TRUE(listed) << "devices waited on the frozen server";
    EXPECT_EQ(listed->exitStatus, 0) << listed->err;
    EXPECT_NE(listed->err.find("No sound server (the sound server did not answer within 3 s)"), std::string::npos)
        << listed->err;
    EXPECT_NE(listed->out.find("sonarith-loopback"), std::string::npos) << listed->out;

    RunningProgram play = RunningProgram::StartCli({"play", "--audio=server", "--seconds", "1"}, environment);
    const std::optional<ProgramRun> played = play.Wait(kPatience);
    ASSERT_TRUE(played) << "play waited on the frozen server";
    EXPECT_EQ(played->exitStatus, 1) << played->err;
    EXPECT_NE(played->err.find("there is no output device"), std::string::npos) << played->err;
}

} // namespace
