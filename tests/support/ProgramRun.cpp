/*
 * Runs child programs for the tests and catches their output in files of a temporary folder. Spawn
 * starts the child, and Finished turns its wait status and the two files into a ProgramRun.
 * RunProgram does both in one blocking call, while RunningProgram keeps the child and its folder
 * in between, so the folder has to last until Finished has read it. In RunningProgram a pid_ above
 * 0 means a child not yet reaped.
 */
#include "support/ProgramRun.h"

#include <algorithm>
#include <csignal>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace {

std::string_view NameOf(std::string_view setting)
{
    return setting.substr(0, setting.find('='));
}

// The test's own environment with the settings put in.
std::vector<std::string> Environment(const std::vector<std::string>& settings)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view name = NameOf(*entry);
        // Whole names are compared, so a setting LANG=C replaces an inherited LANG=en but leaves
        // LANGUAGE=en alone. Without this the child would get the replaced name twice.
        if (std::none_of(settings.begin(), settings.end(),
                         [&](const std::string& setting) { return NameOf(setting) == name; }))
            result.emplace_back(*entry);
    }
    result.insert(result.end(), settings.begin(), settings.end());
    return result;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn call is over.
std::vector<char*> NullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

namespace {

// Starts the program with its standard output and error going to files in folder.
pid_t Spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment,
            const TemporaryFolder& folder)
{
    // The streams go to files, so a program that writes much to both never blocks on a pipe.
    const std::string out = folder.Path("stdout"), err = folder.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = NullTerminated(arguments);
    std::vector<std::string> settings = Environment(environment);
    std::vector<char*> envp = NullTerminated(settings);
    pid_t pid = 0;
    // posix_spawnp returns an error number, not -1, so anything but 0 is a failure.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

ProgramRun Finished(int status, const TemporaryFolder& folder)
{
    ProgramRun run;
    // An exit code of 3 stays 3; an end by SIGKILL (9) becomes 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadText(folder.Path("stdout"));
    run.err = ReadText(folder.Path("stderr"));
    return run;
}

} // namespace

ProgramRun RunProgram(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    const TemporaryFolder folder("sonarith-run");
    const pid_t pid = Spawn(std::move(arguments), environment, folder);
    if (pid <= 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    return Finished(status, folder);
}

ProgramRun RunCli(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    arguments.insert(arguments.begin(), {SONARITH_CLI, "--verbose"});
    return RunProgram(std::move(arguments), environment);
}

RunningProgram::RunningProgram() : folder_(std::make_unique<TemporaryFolder>("sonarith-run")) {}

// The other object is left with -1, so its destructor does not kill the child that moved here.
RunningProgram::RunningProgram(RunningProgram&& other) noexcept
    : folder_(std::move(other.folder_)), pid_(std::exchange(other.pid_, -1))
{
}

RunningProgram::~RunningProgram()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // Reaps the child, so that no zombie is left and it is gone before folder_ is destroyed,
        // which happens after this body.
        waitpid(pid_, nullptr, 0);
    }
}

RunningProgram RunningProgram::Start(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    RunningProgram program;
    program.pid_ = Spawn(std::move(arguments), environment, *program.folder_);
    return program;
}

RunningProgram RunningProgram::StartCli(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    arguments.insert(arguments.begin(), {SONARITH_CLI, "--verbose"});
    return Start(std::move(arguments), environment);
}

std::string RunningProgram::ErrorText() const
{
    return ReadText(folder_->Path("stderr"));
}

bool RunningProgram::WaitForError(const std::string& text, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searches everything written since the start, so text from before the call counts at once.
    // The program's end is not noticed here: the wait then lasts the full timeout.
    while (ErrorText().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void RunningProgram::Signal(int signal) const
{
    // kill with a pid of -1 would signal every process the test has the right to signal.
    if (pid_ > 0)
        ::kill(pid_, signal);
}

std::optional<ProgramRun> RunningProgram::Wait(std::chrono::milliseconds timeout)
{
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // WNOHANG gives 0 while the child runs. It is asked before the clock, so a child that has
    // already ended is reported even with a timeout of 0.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The system may reuse a reaped number, so neither Signal nor the destructor may act on it
    // again.
    pid_ = -1;
    return Finished(status, *folder_);
}
