#pragma once

#include <string>

#include "support/TemporaryFolder.h"

// The shared private sound server that scripts/test starts (PULSE_SERVER), and what the
// tests add to it.

// The output of a shell command (the sound server's own tools), or what it printed before
// failing.
std::string CommandOutput(const std::string& command);

// The tests that need the sound server fail, never skip, when there is none: the test
// script always starts one.
void RequireSoundServer();

// A null sink of the test's own on the shared server, so tests running side by side do not
// hear each other or change each other's volumes. Its monitor is name + ".monitor".
class TestSink {
public:
    TestSink();
    ~TestSink();
    TestSink(const TestSink&) = delete;
    TestSink& operator=(const TestSink&) = delete;

    void Unload();
    bool Loaded() const;

    std::string name;
    std::string description;
    std::string module;
};

// A sound server of a test's own, in a runtime folder of its own, with one null sink
// ("private"), so that killing or stopping it leaves the server the other tests share alone.
class PrivateServer {
public:
    ~PrivateServer();

    // What PULSE_SERVER or a PulseServer takes to reach it.
    std::string Address() const;

    // Starts it (again), and waits until it answers.
    bool Start();
    // Ends it at once, as a crash would.
    void Kill();
    // Freezes it (SIGSTOP), as a hung server is, and lets it go on (SIGCONT).
    void Stop();
    void Continue();

private:
    int Pid() const;
    std::string Folder() const { return runtime_.path().string(); }

    TemporaryFolder runtime_{"sonarith-server"};
};
