#pragma once

#include <string>
#include <string_view>

namespace sonarith {

// The diagnostic log: one line per call, on standard error until StartLogFile sends it to a
// file, unless a sink is installed (tests capture it). Never call it on the output callback's
// path: writing a line may wait for another thread's.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line of the log that the user should see: on standard error even when the log goes to
// its file (and in the file too).
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines the application prints (as opposed to logs) go to standard output, flushed.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text formatted as printf does, for messages that carry numbers.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives each log line without its trailing newline. Pass nullptr for standard error.
using LogSink = void (*)(std::string_view line);
void SetLogSink(LogSink sink);

} // namespace sonarith
