/*
 * Keeps the watches in a map under a mutex and turns a notification into one posted call per
 * watch, on that watch's own run loop.
 */
#include "audio/DeviceWatchers.h"

#include "audio/RunLoop.h"

DeviceWatchID DeviceWatchers::Add(RunLoop& runLoop, std::function<void()> changed)
{
    std::lock_guard lock(mutex_);
    const DeviceWatchID watch = nextWatch_++;
    watches_.emplace(watch, std::make_shared<Watch>(Watch{runLoop, std::move(changed)}));
    return watch;
}

void DeviceWatchers::Remove(DeviceWatchID watch)
{
    std::lock_guard lock(mutex_);
    const auto found = watches_.find(watch);
    if (found == watches_.end())
        return;
    // Calls already posted share ownership of the watch and outlive its map entry; the cleared
    // flag is what stops them.
    found->second->active = false;
    watches_.erase(found);
}

void DeviceWatchers::Notify()
{
    std::lock_guard lock(mutex_);
    // Not a structured binding: clang 14 does not let a lambda capture one.
    for (const auto& entry : watches_) {
        std::shared_ptr<Watch> watch = entry.second;
        watch->runLoop.Post([watch] {
            if (watch->active)
                watch->changed();
        });
    }
}
