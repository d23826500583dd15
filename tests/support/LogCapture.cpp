/*
 * Gathers log lines in one file-wide list that tests query through LogCapture. The sink is a plain
 * function with no object behind it, so the list and its mutex live outside the class. Searches
 * run on the copy Lines returns, so the lock is held only while copying.
 */
#include "support/LogCapture.h"

#include <algorithm>
#include <mutex>

#include "base/Log.h"

namespace {

std::mutex linesMutex;
std::vector<std::string> capturedLines;

void Append(std::string_view line)
{
    const std::lock_guard lock(linesMutex);
    capturedLines.emplace_back(line);
}

} // namespace

LogCapture::LogCapture()
{
    {
        // Clearing comes before the sink is set, so lines left by an earlier capture cannot mix
        // with new ones. The lock is released before calling into the log.
        const std::lock_guard lock(linesMutex);
        capturedLines.clear();
    }
    sonarith::SetLogSink(&Append);
}

LogCapture::~LogCapture()
{
    sonarith::SetLogSink(nullptr);
}

std::vector<std::string> LogCapture::Lines() const
{
    const std::lock_guard lock(linesMutex);
    return capturedLines;
}

bool LogCapture::Contains(std::string_view line) const
{
    return Count(line) > 0;
}

bool LogCapture::ContainsPart(std::string_view part) const
{
    const std::vector<std::string> all = Lines();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::vector<std::string> LogCapture::From(std::string_view first) const
{
    const std::vector<std::string> all = Lines();
    // If no line matches, find gives the end and the result is empty.
    return {std::find(all.begin(), all.end(), first), all.end()};
}

long LogCapture::Count(std::string_view line) const
{
    const std::vector<std::string> all = Lines();
    return std::count(all.begin(), all.end(), line);
}

long LogCapture::CountStartingWith(std::string_view prefix) const
{
    const std::vector<std::string> all = Lines();
    return std::count_if(all.begin(), all.end(),
                         [&](const std::string& line) { return line.starts_with(prefix); });
}
