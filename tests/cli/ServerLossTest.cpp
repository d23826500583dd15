// The commands on a sound server that dies or freezes while they use it, or is frozen before
// they start: they end as soon as the loss is known, say so, and exit with 1.

#include <chrono>
#include <cstdlib>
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

// The figure after "stopped after " in play's last line, in seconds; negative when there is none.
double ReportedSeconds(const std::string& err)
{
    constexpr std::string_view kLead = "the output stream stopped after ";
    const std::size_t at = err.find(kLead);
    return at == std::string::npos ? -1 : std::strtod(err.c_str() + at + kLead.size(), nullptr);
}

using Clock = std::chrono::steady_clock;

// When the sink starts playing the first stream on the server, as the server tells it once the
// stream is there, taken as at the question: a null sink renders sound in blocks, and an idle
// one has rendered up to 2 s of silence ahead, which plays before the stream is heard. Its
// latency is how long that takes.
std::optional<Clock::time_point> FirstSoundOn(const PrivateServer& server)
{
    constexpr std::string_view kLatency = "Sink Latency: ";
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        const auto asked = Clock::now();
        const std::string inputs = CommandOutput("PULSE_SERVER=" + server.Address() + " pactl list sink-inputs");
        if (const std::size_t at = inputs.find(kLatency); at != std::string::npos)
            return asked + std::chrono::microseconds(std::strtoll(inputs.c_str() + at + kLatency.size(), nullptr, 10));
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// What play says it played is what reached the device before the server froze or died, not
// what it had handed to the server, which the server still held (about a buffer). It is never
// more than the test's own figure, which errs on the long side: it takes the sound as heard
// from the moment the test asked the server, not from the server's answer. It may be less by
// about a tenth of a second: the server's timing answers come that far apart.
TEST(ServerLoss, PlaySaysHowLongTheDeviceReallyPlayed)
{
    constexpr auto kPlaying = 2s;
    constexpr double kTolerance = 0.3; // seconds
    for (const LossCase& entry : kLosses) {
        SCOPED_TRACE(entry.name);
        PrivateServer server;
        ASSERT_TRUE(server.Start());
        RunningProgram program = RunningProgram::StartCli({"play", "--audio=server", "--seconds", "30"},
                                                          {"PULSE_SERVER=" + server.Address()});
        const std::optional<Clock::time_point> heard = FirstSoundOn(server);
        ASSERT_TRUE(heard) << program.ErrorText();
        std::this_thread::sleep_until(*heard + kPlaying);
        // The server stopped playing between these two moments.
        const auto losing = Clock::now();
        Lose(server, entry.loss);
        const auto lost = Clock::now();
        const std::optional<ProgramRun> run = program.Wait(kPatience);
        ASSERT_TRUE(run) << "play went on after the server was " << entry.name;

        const double reported = ReportedSeconds(run->err);
        const auto seconds = [](Clock::duration duration) { return std::chrono::duration<double>(duration).count(); };
        EXPECT_LE(reported, seconds(lost - *heard)) << run->err;
        EXPECT_GE(reported, seconds(losing - *heard) - kTolerance) << run->err;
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
