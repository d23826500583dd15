/*
 * Formats printf-style arguments into text and sends it to the installed sink, to standard error
 * or back to the caller, while printed lines go straight to standard output. The sink is one
 * atomic pointer, so it can be exchanged while other threads log.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace sonarith {

namespace {

std::atomic<LogSink> currentSink{nullptr};

std::string Format(const char* format, va_list arguments)
{
    // Measuring uses up an argument list, so the first pass runs on a copy and the original is
    // kept for the writing.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

} // namespace

void Log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string line = Format(format, arguments);
    va_end(arguments);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();

    if (const LogSink sink = currentSink.load(std::memory_order_acquire)) {
        sink(line);
        return;
    }
    // The newline joins the text so that one write carries the whole line.
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

std::string FormatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format(format, arguments);
    va_end(arguments);
    return text;
}

void SetLogSink(LogSink sink)
{
    currentSink.store(sink, std::memory_order_release);
}

} // namespace sonarith
