/*
 * Gathers log lines in one static list through the log sink: construction empties the list and
 * sets the sink, destruction removes the sink, so two must not overlap.
 */
#pragma once

#include "app/Log.h"

#include <string>
#include <string_view>
#include <vector>

// Collects the diagnostic log while it lives.
class CapturedLog {
public:
    CapturedLog()
    {
        Lines().clear();
        SetLogSink([](std::string_view line) { Lines().emplace_back(line); });
    }
    ~CapturedLog() { SetLogSink(nullptr); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
};
