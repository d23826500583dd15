#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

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

// Runs the built sonarith-cli with these arguments, its log on standard error (--verbose).
ProgramRun RunCli(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});

// A program started in the background, for a test that does something to it, or to what it
// uses, while it runs. Ends it (SIGKILL) if it is still running when it goes.
class RunningProgram {
public:
    // As RunProgram and RunCli take them.
    static RunningProgram Start(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});
    static RunningProgram StartCli(std::vector<std::string> arguments, const std::vector<std::string>& environment = {});

    RunningProgram(RunningProgram&& other) noexcept;
    RunningProgram& operator=(RunningProgram&&) = delete;
    ~RunningProgram();

    bool Started() const { return pid_ > 0; }
    // What it has written to standard error so far.
    std::string ErrorText() const;
    // Waits up to timeout for something to appear on its standard error; false if it did not.
    bool WaitForError(const std::string& text, std::chrono::milliseconds timeout) const;
    // Sends it a signal, as a user's Ctrl+C (SIGINT) or the system's SIGTERM would.
    void Signal(int signal) const;
    // Waits up to timeout for it to end: its run, or nothing (it is then killed) if it did not
    // end in time.
    std::optional<ProgramRun> Wait(std::chrono::milliseconds timeout);

private:
    RunningProgram();

    std::unique_ptr<TemporaryFolder> folder_;
    int pid_ = -1;
};
