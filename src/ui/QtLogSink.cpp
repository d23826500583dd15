/*
 * Hands each Qt message to the log at one of two levels, process-wide once installed.
 */
#include "ui/QtLogSink.h"

#include "base/Log.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace {

void QtMessageToLog(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const QByteArray text = message.toUtf8();
    // The text is an argument, so percent signs in it are not read as formats.
    if (type == QtDebugMsg || type == QtInfoMsg)
        sonarith::Log("%s", text.constData());
    else
        sonarith::LogWarning("%s", text.constData());
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void InstallQtLogSink()
{
    qInstallMessageHandler(QtMessageToLog);
}
