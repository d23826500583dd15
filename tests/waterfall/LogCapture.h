/*
 * Gathers log lines in one process-wide store, which the installed sink appends to and the queries
 * copy from, under one mutex. Constructing a capture empties the store before installing the sink,
 * so a second capture made while one lives would discard the first one's lines.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/Log.h"

// Collects the diagnostic log while it lives; safe to log into from any thread.
class LogCapture {
public:
    LogCapture()
    {
        const std::lock_guard guard(Lock());
        Lines().clear();
        // The lambda captures nothing and reaches the store through the statics, so it holds no
        // pointer to this object. Each line is copied, since a string_view does not own its text.
        SetLogSink([](std::string_view line) {
            const std::lock_guard guard(Lock());
            Lines().emplace_back(line);
        });
    }
    ~LogCapture() { SetLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        const std::lock_guard guard(Lock());
        return Lines();
    }

    long count(std::string_view line) const
    {
        // Counts on a copy, so the mutex is free again before the comparing starts.
        const std::vector<std::string> all = lines();
        return std::count(all.begin(), all.end(), line);
    }

    long countStartingWith(std::string_view prefix) const
    {
        const std::vector<std::string> all = lines();
        return std::count_if(all.begin(), all.end(),
                             [&](const std::string& line) { return line.starts_with(prefix); });
    }

    void clear()
    {
        const std::lock_guard guard(Lock());
        Lines().clear();
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
};
