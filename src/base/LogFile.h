#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sonarith {

// Where the log is kept: $XDG_STATE_HOME/sonarith/sonarith.log, or
// ~/.local/state/sonarith/sonarith.log where XDG_STATE_HOME is not set (the XDG base
// directories' rule); empty when neither that nor HOME is set.
std::string DefaultLogFilePath();

// A log file that never grows past a bound: before a line would take it past maxBytes it
// becomes path.1, path.1 becomes path.2 and so on up to path.kept (the oldest is dropped), and
// a new file is begun. Its folder is made when missing. A file that cannot be opened or
// written loses its lines and nothing else fails. One writer at a time: callers serialise.
class RotatingLogFile {
public:
    RotatingLogFile(std::string path, std::uintmax_t maxBytes, int kept);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // line without its newline.
    void Write(std::string_view line);

private:
    void Open();
    void Rotate();

    const std::string path_;
    const std::uintmax_t maxBytes_;
    const int kept_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
};

// The bound of the application's log, and how many older files are kept beside it.
inline constexpr std::uintmax_t kLogFileBytes = 1'000'000;
inline constexpr int kLogFilesKept = 2;

// From now on the log's lines (while no sink is installed) go to the file at path, bounded
// by kLogFileBytes with kLogFilesKept older ones, and on standard error too when verbose or
// when they are warnings. With an empty path, standard error gets them all, as before.
void StartLogFile(const std::string& path, bool verbose);

} // namespace sonarith
