#include "app/SignalQuit.h"

#include "base/Log.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a quit that found no application event loop to end is asked for again.
constexpr int kQuitRetryMilliseconds = 100;

// The handler may only write to a descriptor; the notifier reads it on the main thread.
int signalSockets[2] = {-1, -1};

void OnTerminationSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

// A modal dialog runs an event loop of its own, which a quit does not end when the application's
// loop has not started yet (a dialog during start-up). So every open dialog is dismissed, and the
// quit is asked for again until the application's loop takes it and the windows save their state.
void QuitWhateverRuns(QTimer& retry)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
    retry.start();
    QCoreApplication::quit();
}

} // namespace

void QuitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        sonarith::LogWarning("cannot watch for SIGINT and SIGTERM");
        return;
    }
    auto* retry = new QTimer(QCoreApplication::instance());
    retry->setInterval(kQuitRetryMilliseconds);
    QObject::connect(retry, &QTimer::timeout, [retry] { QuitWhateverRuns(*retry); });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, retry, &QTimer::stop);

    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [retry] {
        char byte = 0;
        if (::read(signalSockets[1], &byte, 1) == 1)
            sonarith::Log("signal %d: quitting", int(byte));
        QuitWhateverRuns(*retry);
    });

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
