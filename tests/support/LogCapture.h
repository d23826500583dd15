#pragma once

#include <string>
#include <string_view>
#include <vector>

// Collects the diagnostic log while it lives, from any thread, instead of writing it to
// standard error. One at a time: it takes over the log's only sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: other threads may go on logging.
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view line) const;
    bool ContainsPart(std::string_view part) const;
    // The lines from the first one equal to first on.
    std::vector<std::string> From(std::string_view first) const;
    long Count(std::string_view line) const;
    long CountStartingWith(std::string_view prefix) const;
};
