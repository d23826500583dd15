#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "audio/AudioServices.h"

class RunLoop;

// The calls to make on their run loops when the device list may have changed. Watches are
// added and removed on their run loop's thread; Notify, from any thread, posts each call.
class DeviceWatchers {
public:
    DeviceWatchID Add(RunLoop& runLoop, std::function<void()> changed);
    // No call of the watch runs after it, not even one posted before.
    void Remove(DeviceWatchID watch);
    void Notify();

private:
    struct Watch {
        RunLoop& runLoop;
        std::function<void()> changed;
        bool active = true; // read and cleared on the run loop's thread
    };

    std::mutex mutex_;
    std::map<DeviceWatchID, std::shared_ptr<Watch>> watches_;
    DeviceWatchID nextWatch_ = 1;
};
