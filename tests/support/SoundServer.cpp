/*
 * Drives PulseAudio through its command line tools: pactl adds null sinks to the shared server,
 * and pulseaudio starts separate ones, which are then ended, frozen or resumed by signals to the
 * process their pid file names. CommandOutput drops the exit status, so its callers judge success
 * by the text that comes back.
 */
#include "support/SoundServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

std::string CommandOutput(const std::string& command)
{
    // Stays empty when popen fails. Error messages are merged in, so a failed command usually
    // returns text too.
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
    // The process number keeps parallel test programs apart, the count the sinks of one: the
    // second sink of process 812 is sonarith_test_812_2.
    static int count = 0;
    name = "sonarith_test_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    description = "Sonarith-Test-" + std::to_string(getpid()) + "-" + std::to_string(count);
    module = CommandOutput("pactl load-module module-null-sink sink_name=" + name +
                           " sink_properties=device.description=" + description);
    // pactl ends the module's number with a newline, which Loaded would refuse: "23\n" becomes
    // "23".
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
    // Once empty, a second Unload, such as the destructor's, does nothing.
    module.clear();
}

bool TestSink::Loaded() const
{
    // After a failed load, module holds an error message instead of a number.
    return !module.empty() && module.find_first_not_of("0123456789") == std::string::npos;
}

PrivateServer::~PrivateServer()
{
    Continue();
    Kill();
}

std::string PrivateServer::Address() const
{
    return "unix:" + Folder() + "/pulse/native";
}

bool PrivateServer::Start()
{
    // The runtime folder decides where the socket and the pid file go, which is where Address and
    // Pid look. With -n the default modules stay out.
    CommandOutput("env -u PULSE_SERVER XDG_RUNTIME_DIR='" + Folder() +
                  "' pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n"
                  " --use-pid-file=yes --log-target=file:'" + Folder() + "/pulse.log'"
                  " --load=module-native-protocol-unix"
                  " --load='module-null-sink sink_name=private'");
    for (int i = 0; i < 100; ++i) {
        if (CommandOutput("pactl -s " + Address() + " info").find("Server Name") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int PrivateServer::Pid() const
{
    std::ifstream pidFile(Folder() + "/pulse/pid");
    pid_t pid = 0;
    // 0 stands for no server. Negative numbers are refused too, as kill would take them for
    // process groups.
    return pidFile >> pid && pid > 0 ? pid : 0;
}

void PrivateServer::Kill()
{
    const pid_t pid = Pid();
    if (pid == 0)
        return;
    ::kill(pid, SIGKILL);
    // Signal 0 only asks whether the process exists; the wait ends after about 2 seconds.
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::remove((Folder() + "/pulse/pid").c_str());
}

void PrivateServer::Stop()
{
    if (const pid_t pid = Pid())
        ::kill(pid, SIGSTOP);
}

void PrivateServer::Continue()
{
    if (const pid_t pid = Pid())
        ::kill(pid, SIGCONT);
}
