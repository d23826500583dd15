#include "ui/QtRunLoop.h"

#include <QTimer>

#include <cmath>

QtRunLoop::QtRunLoop() = default;

QtRunLoop::~QtRunLoop() = default; // the timers are children of context_

void QtRunLoop::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

RunLoop::TimerID QtRunLoop::StartTimer(double intervalSeconds, std::function<void()> tick)
{
    auto* timer = new QTimer(&context_);
    // Coarse: Qt may fire it up to 5 % early or late, so that the meter timers and the
    // half-second timers share the thread's wake-ups instead of each waking it alone.
    timer->setTimerType(Qt::CoarseTimer);
    timer->setInterval(int(std::lround(intervalSeconds * 1000)));
    QObject::connect(timer, &QTimer::timeout, &context_, std::move(tick));
    timer->start();
    const TimerID id = nextTimer_++;
    timers_.emplace(id, timer);
    return id;
}

void QtRunLoop::StopTimer(TimerID timer)
{
    const auto found = timers_.find(timer);
    if (found == timers_.end())
        return;
    delete found->second;
    timers_.erase(found);
}
