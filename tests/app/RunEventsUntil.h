#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Runs the GUI thread's event loop until done() holds or `ms` pass; whether it holds. Sleeps a
// little between passes, so threads that feed the GUI thread get the processor.
template <typename Done>
bool RunEventsUntil(Done done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

// Runs the GUI thread's event loop for `ms`.
inline void RunEventsFor(int ms)
{
    RunEventsUntil([] { return false; }, ms);
}
