#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class DeviceWatchers;
class PulseServer;

// Keeps the services connected to the sound server from a thread of its own, so that no
// question of the main thread ever waits on a connection attempt: the first attempt at once,
// then one every kRetryInterval while there is no connection (a server that went away is
// found again that way). Logs when the server is missing, lost or found again, and tells the
// watchers each time, the first answer included.
class ServerConnector {
public:
    static constexpr auto kRetryInterval = std::chrono::seconds(1);

    // loopbackListed: what the log says is left without the server.
    ServerConnector(PulseServer& server, bool loopbackListed, DeviceWatchers& watchers);
    ~ServerConnector();
    ServerConnector(const ServerConnector&) = delete;
    ServerConnector& operator=(const ServerConnector&) = delete;

    // Whether the first attempt has its answer.
    bool Answered();
    // Whether the server is connected; before the first answer, waits for it.
    bool Reachable();

private:
    void Run();
    void Report(bool first, bool wasConnected, bool connected, const std::string& error) const;

    PulseServer& server_;
    const bool loopbackListed_;
    DeviceWatchers& watchers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool answered_ = false;
    bool stopping_ = false;
    std::thread thread_; // declared last: starts once the rest is set
};
