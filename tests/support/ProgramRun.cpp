#include "support/ProgramRun.h"

#include <algorithm>
#include <string_view>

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
        if (std::none_of(settings.begin(), settings.end(),
                         [&](const std::string& setting) { return NameOf(setting) == name; }))
            result.emplace_back(*entry);
    }
    result.insert(result.end(), settings.begin(), settings.end());
    return result;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ProgramRun RunProgram(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    // The streams go to files, so a program that writes much to both never blocks on a pipe.
    const TemporaryFolder folder("sonarith-run");
    const std::string out = folder.Path("stdout"), err = folder.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = NullTerminated(arguments);
    std::vector<std::string> settings = Environment(environment);
    std::vector<char*> envp = NullTerminated(settings);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

ProgramRun RunCli(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    arguments.insert(arguments.begin(), SONARITH_CLI);
    return RunProgram(std::move(arguments), environment);
}
