/*
 * Hands each log line, decoded as UTF-8, to Qt's logging at info level, without quotes.
 */
#include "ui/QtLogSink.h"

#include "base/Log.h"

Q_LOGGING_CATEGORY(sonarithLog, "sonarith")

namespace {

void LogToCategory(std::string_view line)
{
    qCInfo(sonarithLog).noquote() << QString::fromUtf8(line.data(), qsizetype(line.size()));
}

} // namespace

void InstallQtLogSink()
{
    sonarith::SetLogSink(LogToCategory);
}
