/*
 * Creates a temporary file next to the target, lets the caller write through its descriptor, and
 * on Commit renames it over the target; the destructor removes whatever was not committed.
 */
#include "cli/measure/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)), temporary_(target_ + ".XXXXXX")
{
    // mkstemp replaces the X's in the string itself, so temporary_ names the real file from here
    // on.
    descriptor_ = mkstemp(temporary_.data());
    if (descriptor_ < 0)
        openError_ = std::strerror(errno);
}

ReplacingFile::~ReplacingFile()
{
    if (descriptor_ >= 0)
        close(descriptor_);
    if (!committed_ && openError_.empty())
        std::remove(temporary_.c_str());
}

bool ReplacingFile::Commit(std::string& error)
{
    // mkstemp makes the file for its owner alone.
    const mode_t mask = umask(0);
    // The umask can only be read by setting it, so it is put back at once. With 022 the mode below
    // becomes 0644.
    umask(mask);
    const bool done = fsync(descriptor_) == 0 && fchmod(descriptor_, 0666 & ~mask) == 0;
    // Kept now because the close that follows may overwrite errno.
    const int reason = errno;
    const bool closed = close(descriptor_) == 0;
    // Closed even if close reported an error, so the destructor must not close it again.
    descriptor_ = -1;
    if (!done || !closed) {
        error = std::strerror(done ? errno : reason);
        return false;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    committed_ = true;
    return true;
}
