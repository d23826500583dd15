#include "support/SoundServer.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <unistd.h>

std::string CommandOutput(const std::string& command)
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

void RequireSoundServer()
{
    const char* server = std::getenv("PULSE_SERVER");
    ASSERT_TRUE(server && *server)
        << "PULSE_SERVER is not set: run these tests through scripts/test, which starts a sound server";
    ASSERT_NE(CommandOutput("pactl info").find("Server Name"), std::string::npos)
        << "the sound server at " << server << " does not answer";
}

TestSink::TestSink()
{
    static int count = 0;
    name = "sonarith_test_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    description = "Sonarith-Test-" + std::to_string(getpid()) + "-" + std::to_string(count);
    module = CommandOutput("pactl load-module module-null-sink sink_name=" + name +
                           " sink_properties=device.description=" + description);
    while (!module.empty() && (module.back() == '\n' || module.back() == ' '))
        module.pop_back();
}

TestSink::~TestSink()
{
    Unload();
}

void TestSink::Unload()
{
    if (!module.empty())
        CommandOutput("pactl unload-module " + module);
    module.clear();
}

bool TestSink::Loaded() const
{
    return !module.empty() && module.find_first_not_of("0123456789") == std::string::npos;
}
