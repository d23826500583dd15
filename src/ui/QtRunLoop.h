#pragma once

#include <QObject>

#include <map>

#include "audio/RunLoop.h"

class QTimer;

// The audio services' main run loop on the Qt event loop of the thread that creates it (the
// GUI thread): posted calls arrive as queued calls, timers are QTimers.
class QtRunLoop final : public RunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;

    void Post(std::function<void()> call) override;
    TimerID StartTimer(double intervalSeconds, std::function<void()> tick) override;
    void StopTimer(TimerID timer) override;

private:
    QObject context_; // lives on the main thread; posted calls die with it
    std::map<TimerID, QTimer*> timers_;
    TimerID nextTimer_ = 1;
};
