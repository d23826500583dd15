/*
 * Runs posted calls and repeating timers on the thread that calls the Run functions. Post may come
 * from other threads, since the call queue is guarded by the mutex; the timers are used without
 * it. The Run functions all go through RunOne, which handles at most one item per pass and takes a
 * posted call before a due timer.
 */
#include "audio/ManualRunLoop.h"

#include <algorithm>

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(5);
}

void ManualRunLoop::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    posted_.notify_one();
}

RunLoop::TimerID ManualRunLoop::StartTimer(double intervalSeconds, std::function<void()> tick)
{
    // The floor of 1 ms keeps a zero interval from leaving the timer due forever, which would keep
    // RunPending from returning.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(intervalSeconds, 0.001)));
    const TimerID id = nextTimer_++;
    timers_.emplace(id, Timer{interval, Clock::now() + interval, std::move(tick)});
    return id;
}

void ManualRunLoop::StopTimer(TimerID timer)
{
    timers_.erase(timer);
}

bool ManualRunLoop::RunOne(Clock::time_point deadline)
{
    auto nextTimer = std::min_element(timers_.begin(), timers_.end(),
                                      [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
    const Clock::time_point wakeAt =
        nextTimer == timers_.end() ? deadline : std::min(deadline, nextTimer->second.due);

    std::function<void()> call;
    {
        std::unique_lock lock(mutex_);
        posted_.wait_until(lock, wakeAt, [this] { return !calls_.empty(); });
        if (!calls_.empty()) {
            call = std::move(calls_.front());
            calls_.pop_front();
        }
    }
    // Run with the mutex released, so that the call may itself Post.
    if (call) {
        call();
        return true;
    }
    if (nextTimer != timers_.end() && Clock::now() >= nextTimer->second.due) {
        Timer& timer = nextTimer->second;
        // Moved on before the tick, which may erase this timer. Counting from the due time, not
        // from now, avoids drift: after a delay the missed ticks run one after another.
        timer.due += timer.interval;
        // A tick may stop its own timer: run a copy.
        const std::function<void()> tick = timer.tick;
        tick();
        return true;
    }
    return false;
}

void ManualRunLoop::RunFor(Clock::duration duration)
{
    const Clock::time_point deadline = Clock::now() + duration;
    while (Clock::now() < deadline)
        RunOne(deadline);
}

bool ManualRunLoop::RunUntil(const std::function<bool()>& done, Clock::duration timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    // Tested before the clock, so done() is asked at least once even with a zero timeout.
    while (!done()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // done() may wait on other threads: look again every few milliseconds.
        RunOne(std::min(deadline, now + kPollInterval));
    }
    return true;
}

void ManualRunLoop::RunPending()
{
    while (RunOne(Clock::now())) {
    }
}
