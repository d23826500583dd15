/*
 * A worker thread repeats connection attempts, publishing the first outcome to waiting callers and
 * each change it sees to the log and the watchers. mutex_ guards only answered_ and stopping_, and
 * is released for Connect, logging and Notify. changed_ wakes both callers awaiting the first
 * answer and the worker when it must stop.
 */
#include "audio/ServerConnector.h"

#include <string>

#include "base/Log.h"
#include "audio/AudioStatusCodes.h"
#include "audio/DeviceWatchers.h"
#include "audio/LoopbackDevice.h"
#include "audio/PulseServer.h"

ServerConnector::ServerConnector(PulseServer& server, bool loopbackListed, DeviceWatchers& watchers)
    : server_(server), loopbackListed_(loopbackListed), watchers_(watchers), thread_(&ServerConnector::Run, this)
{
}

ServerConnector::~ServerConnector()
{
    // An attempt under way ends at once: a frozen server does not hold up quitting.
    server_.Abandon();
    {
        // Set under the mutex, or the worker could test the flag, miss the notification and sleep
        // out its interval.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool ServerConnector::Answered()
{
    std::lock_guard lock(mutex_);
    return answered_;
}

bool ServerConnector::Reachable()
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return answered_ || stopping_; });
    }
    return server_.Connected();
}

void ServerConnector::Report(bool first, bool wasConnected, bool connected, const std::string& error) const
{
    if (connected && !first)
        sonarith::Log("Connected to the sound server again");
    if (!connected && (first || wasConnected)) {
        if (loopbackListed_)
            sonarith::Log("No sound server (%s): %s is the only audio device", error.c_str(), LoopbackDevice::kName);
        else
            sonarith::Log("No sound server (%s): no audio devices", error.c_str());
    }
}

void ServerConnector::Run()
{
    bool first = true;
    bool wasConnected = false;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        std::string error;
        const bool connected = server_.Connect(&error) == kAudioNoError;
        // A failed first attempt matches the initial wasConnected, so only first makes it count as
        // a change.
        const bool changed = first || connected != wasConnected;
        if (changed)
            Report(first, wasConnected, connected, error);
        lock.lock();
        if (first) {
            answered_ = true;
            changed_.notify_all();
        }
        if (changed) {
            // Unlocked, and after answered_ is set, so a watcher can call Answered or Reachable
            // without deadlock.
            lock.unlock();
            watchers_.Notify();
            lock.lock();
        }
        first = false;
        wasConnected = connected;
        // While connected, the next Connect merely checks the connection, which is how a loss gets
        // noticed.
        changed_.wait_for(lock, kRetryInterval, [this] { return stopping_; });
    }
}
