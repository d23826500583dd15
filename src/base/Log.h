#pragma once

#include <string>
#include <string_view>

namespace sonarith {

// The diagnostic log: one line per call, on standard error unless a sink is installed
// (the desktop application routes it through its Qt logging category, tests capture it).
// Never call it on the output callback's path.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines the application prints (as opposed to logs) go to standard output, flushed.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text formatted as printf does, for messages that carry numbers.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives each log line without its trailing newline. Pass nullptr for standard error.
using LogSink = void (*)(std::string_view line);
void SetLogSink(LogSink sink);

} // namespace sonarith
