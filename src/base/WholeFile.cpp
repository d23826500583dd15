#include "base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace sonarith {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as any new file is

// Writes every byte to fd, going on after partial writes and interruptions; errno on failure.
bool WriteAll(int fd, std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.subspan(std::size_t(written));
    }
    return true;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

// A device or FIFO keeps its node: the bytes go through it as to any stream. A FIFO that
// nothing reads from is refused rather than waited on.
std::string WriteThrough(const std::string& path, bool fifo, std::span<const std::byte> bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fifo && errno == ENXIO ? "nothing reads from the named pipe" : Reason(errno);
    // Once open, the writes wait for the reader as they would on any pipe.
    const bool written = ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written)
        return Reason(error);
    return closed ? std::string() : Reason(errno);
}

// A new file beside target, named after it and hidden, made with O_EXCL so it is never one
// that another writer holds.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder + "." + name + "." + std::to_string(entropy() % 1000000) + ".part";
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file a path names once its symbolic links are followed, so that renaming over it
// replaces the file and keeps the link.
std::string FollowedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// True when the file is the one standard output goes to, whatever its name.
bool IsStandardOutputFile(const struct stat& file)
{
    struct stat output {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == file.st_dev && output.st_ino == file.st_ino;
}

} // namespace

std::string WriteWholeFile(const std::string& path, std::span<const std::byte> bytes)
{
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Reason(EISDIR);
    // Replacing it would leave what the process writes in a file nobody can open any more.
    if (exists && IsStandardOutputFile(existing)) {
        std::fflush(stdout);
        return WriteAll(STDOUT_FILENO, bytes) ? std::string() : Reason(errno);
    }
    if (exists && !S_ISREG(existing.st_mode))
        return WriteThrough(path, S_ISFIFO(existing.st_mode), bytes);

    const std::string target = exists ? FollowedPath(path) : path;
    std::string temporaryPath;
    const int fd = CreateTemporaryBeside(target, temporaryPath);
    if (fd < 0)
        return Reason(errno);
    // The replacement keeps the permissions of the file it replaces.
    bool ok = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return {};
    ::unlink(temporaryPath.c_str());
    return Reason(error);
}

} // namespace sonarith
