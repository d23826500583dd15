#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// One run of the built sonarith-cli: its exit status and what it wrote to each stream.
struct CliRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs sonarith-cli with the arguments (already quoted for the shell where they need it),
// with the environment's NAME=VALUE settings added.
inline CliRun RunCli(const std::string& arguments, const std::string& environment = {})
{
    const std::string stem = "/tmp/sonarith-cli-run-" + std::to_string(getpid());
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + "'" +
                                SONARITH_CLI + "' " + arguments + " >'" + stem + ".out' 2>'" + stem +
                                ".err'";
    const int raw = std::system(command.c_str());
    CliRun run;
    run.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadWholeFile(stem + ".out");
    run.err = ReadWholeFile(stem + ".err");
    std::remove((stem + ".out").c_str());
    std::remove((stem + ".err").c_str());
    return run;
}
