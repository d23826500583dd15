#pragma once

#include <string>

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
