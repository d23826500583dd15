#pragma once

#include <string>
#include <vector>

// One run of a program: its exit status (128 + the signal's number when a signal ended it,
// -1 when it could not start) and what it wrote to each stream.
struct ProgramRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs a program found on the PATH, without a shell, and waits for it; environment holds
// NAME=VALUE settings that replace or join the test's own.
ProgramRun RunProgram(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});

// Runs the built sonarith-cli with these arguments.
ProgramRun RunCli(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});
