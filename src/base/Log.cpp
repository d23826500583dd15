/*
 * Turns printf-style calls into text and routes each log line to the installed sink or, without
 * one, to the log file, standard error or both. Log and LogWarning differ only in the flag they
 * pass to Emit, which makes that choice. Two atomics let Emit pick a route without waiting, while
 * the file itself is used and replaced only under the mutex in Destination. Print and FormatText
 * share the formatting style but bypass the routing.
 */
#include "base/Log.h"

#include "base/LogFile.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace sonarith {

namespace {

std::atomic<LogSink> currentSink{nullptr};

std::string Format(const char* format, va_list arguments)
{
    // Measuring uses up a va_list, so the first pass runs on a copy and leaves the original for
    // the second. Empty text and a formatting error both give an empty string.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The size passed counts the terminator, which lands on the string's own closing null: "abc"
    // has length 3 and is written with a size of 4.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

// The log file StartLogFile opened, shared by every thread that logs.
struct FileDestination {
    std::mutex mutex;
    std::unique_ptr<RotatingLogFile> file;
    bool verbose = false;
};

FileDestination& Destination()
{
    static FileDestination destination;
    return destination;
}

std::atomic<bool> toFile{false};

void Emit(bool warning, std::string line)
{
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (const LogSink sink = currentSink.load(std::memory_order_acquire)) {
        sink(line);
        return;
    }
    bool toStandardError = true;
    if (toFile.load(std::memory_order_acquire)) {
        FileDestination& destination = Destination();
        const std::lock_guard lock(destination.mutex);
        // Tested again under the lock, because StartLogFile may have dropped the file after toFile
        // was read; the line then goes to standard error.
        if (destination.file) {
            destination.file->Write(line);
            toStandardError = warning || destination.verbose;
        }
    }
    if (toStandardError) {
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

} // namespace

void Log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string line = Format(format, arguments);
    va_end(arguments);
    Emit(false, std::move(line));
}

void LogWarning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string line = Format(format, arguments);
    va_end(arguments);
    Emit(true, std::move(line));
}

void StartLogFile(const std::string& path, bool verbose)
{
    FileDestination& destination = Destination();
    const std::lock_guard lock(destination.mutex);
    if (path.empty()) {
        toFile.store(false, std::memory_order_release);
        destination.file.reset();
        return;
    }
    destination.file = std::make_unique<RotatingLogFile>(path, kLogFileBytes, kLogFilesKept);
    destination.verbose = verbose;
    toFile.store(true, std::memory_order_release);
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
