#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

// The output of a shell command (the sound server's own tools), or what it printed before
// failing.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char chunk[4096];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
            output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

// The tests that need the sound server fail, never skip, when there is none: the test
// script always starts one.
inline void RequireSoundServer()
{
    const char* server = std::getenv("PULSE_SERVER");
    ASSERT_TRUE(server && *server)
        << "PULSE_SERVER is not set: run these tests through scripts/test, which starts a sound server";
    ASSERT_NE(CommandOutput("pactl info").find("Server Name"), std::string::npos)
        << "the sound server at " << server << " does not answer";
}

// A null sink of the test's own on the shared server, so tests running side by side do not
// hear each other or change each other's volumes. Its monitor is name + ".monitor".
class TestSink {
public:
    TestSink()
    {
        static int count = 0;
        name = "sonarith_test_" + std::to_string(getpid()) + "_" + std::to_string(++count);
        description = "Sonarith-Test-" + std::to_string(getpid()) + "-" + std::to_string(count);
        module = CommandOutput("pactl load-module module-null-sink sink_name=" + name +
                               " sink_properties=device.description=" + description);
        while (!module.empty() && (module.back() == '\n' || module.back() == ' '))
            module.pop_back();
    }
    ~TestSink() { Unload(); }
    void Unload()
    {
        if (!module.empty())
            CommandOutput("pactl unload-module " + module);
        module.clear();
    }
    bool Loaded() const { return !module.empty() && module.find_first_not_of("0123456789") == std::string::npos; }

    std::string name;
    std::string description;
    std::string module;
};
