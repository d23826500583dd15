#pragma once

#include <cstdint>
#include <functional>

// The main thread's run loop as the audio services see it: a queue of calls and repeating
// timers that run on that one thread. The desktop application implements it on the Qt event
// loop; the command-line tool and the tests drive a ManualRunLoop.
class RunLoop {
public:
    using TimerID = std::uint64_t; // 0 is no timer

    virtual ~RunLoop() = default;
    // Runs call on the main thread, after what was posted before it. Safe from any thread.
    virtual void Post(std::function<void()> call) = 0;
    // Calls tick on the main thread every intervalSeconds until stopped. Main thread only.
    virtual TimerID StartTimer(double intervalSeconds, std::function<void()> tick) = 0;
    virtual void StopTimer(TimerID timer) = 0;
};
