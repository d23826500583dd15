#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "audio/RunLoop.h"

// A run loop that the thread calling its Run functions drives: that thread is its main
// thread. Used by the command-line tool and by tests.
class ManualRunLoop final : public RunLoop {
public:
    using Clock = std::chrono::steady_clock;

    void Post(std::function<void()> call) override;
    TimerID StartTimer(double intervalSeconds, std::function<void()> tick) override;
    void StopTimer(TimerID timer) override;

    // Runs posted calls and due timers, waiting for more, until the time is up.
    void RunFor(Clock::duration duration);
    // Like RunFor, but returns as soon as done() holds (checked after every call, and every
    // few milliseconds in between); false
    // when the time ran out first.
    bool RunUntil(const std::function<bool()>& done, Clock::duration timeout);
    // Runs what is posted or due now, without waiting.
    void RunPending();

    std::size_t TimerCount() const { return timers_.size(); }

private:
    struct Timer {
        Clock::duration interval;
        Clock::time_point due;
        std::function<void()> tick;
    };

    // Runs one posted call or due timer; false when there was none before the deadline.
    bool RunOne(Clock::time_point deadline);

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> calls_;
    std::map<TimerID, Timer> timers_; // main thread only
    TimerID nextTimer_ = 1;
};
