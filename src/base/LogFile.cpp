/*
 * Appends log lines to one file, flushing after each, and shifts it through numbered names when
 * the next line would pass the bound. The constructor and Rotate both use Open, which takes up the
 * size already on disk, so lines from an earlier run count too. A null file_ marks a log gone
 * quiet: Write then returns at once and never tries to open it again.
 */
#include "base/LogFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace sonarith {

std::string DefaultLogFilePath()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path folder;
    if (state && *state) {
        folder = state;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return (folder / "sonarith" / "sonarith.log").string();
}

RotatingLogFile::RotatingLogFile(std::string path, std::uintmax_t maxBytes, int kept)
    : path_(std::move(path)), maxBytes_(maxBytes), kept_(kept)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    Open();
}

RotatingLogFile::~RotatingLogFile()
{
    if (file_)
        std::fclose(file_);
}

void RotatingLogFile::Open()
{
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_)
        return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    size_ = error ? 0 : size;
}

void RotatingLogFile::Rotate()
{
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    // Oldest first, so no file is overwritten before it has moved on: with kept_ at 2, path.1
    // becomes path.2, then path becomes path.1.
    for (int older = kept_; older >= 1; --older) {
        const std::string from = older == 1 ? path_ : path_ + "." + std::to_string(older - 1);
        std::filesystem::rename(from, path_ + "." + std::to_string(older), ignored);
    }
    if (kept_ < 1)
        std::filesystem::remove(path_, ignored);
    Open();
}

void RotatingLogFile::Write(std::string_view line)
{
    if (!file_)
        return;
    const std::uintmax_t bytes = line.size() + 1;
    // An empty file is not rotated for a line longer than maxBytes_, as a new one would have no
    // more room.
    if (size_ > 0 && size_ + bytes > maxBytes_) {
        Rotate();
        if (!file_)
            return;
    }
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                         std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    if (!written) {
        // A full disk or a file gone read-only: the log goes quiet rather than fail again on
        // every line.
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    size_ += bytes;
}

} // namespace sonarith
