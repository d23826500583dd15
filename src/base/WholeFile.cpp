#include "base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace sonarith {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

bool IsStandardOutputFile(const struct stat& file)
{
    struct stat output {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && output.st_dev == file.st_dev && output.st_ino == file.st_ino;
}

// The file a path names once its symbolic links are followed, so that renaming over it
// replaces the file and keeps the link.
std::string FollowedPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A new file beside target, named after it and hidden, made with O_EXCL so it is never one
// that another writer holds. Its mode is a new file's (0666 narrowed by the umask, which the
// kernel applies: reading the umask would mean setting it, for every thread at once).
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath)
{
    constexpr mode_t kNewFileMode = 0666;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder + "." + name + "." + std::to_string(entropy() % 1000000) + ".part";
        const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// A device or FIFO keeps its node: the bytes go through it as to any stream. A FIFO that
// nothing reads from is refused rather than waited on; once open, the writes wait for the
// reader as they would on any pipe.
int OpenThrough(const std::string& path, bool fifo, std::string& reason)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = fifo && errno == ENXIO ? "nothing reads from the named pipe" : Reason(errno);
        return -1;
    }
    if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        reason = Reason(errno);
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

WholeFile::~WholeFile()
{
    Discard();
}

bool WholeFile::Open(const std::string& path, std::string& reason)
{
    Discard();
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        reason = Reason(EISDIR);
        return false;
    }
    if (exists && IsStandardOutputFile(existing)) {
        // Written where standard output stands, as the shell set it up (appending, say), after
        // what the process has written there already. Replacing it would leave what the
        // process writes in a file nobody can open any more.
        std::fflush(stdout);
        writePath_ = targetPath_ = path;
        const int descriptor = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            reason = Reason(errno);
            return false;
        }
        return OpenStream(descriptor, reason);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        writePath_ = targetPath_ = path;
        const int descriptor = OpenThrough(path, S_ISFIFO(existing.st_mode), reason);
        return descriptor >= 0 && OpenStream(descriptor, reason);
    }
    return OpenBeside(exists ? FollowedPath(path) : path, exists ? &existing : nullptr, reason);
}

// Written to a temporary file beside the target; one that replaces a file keeps its mode.
bool WholeFile::OpenBeside(const std::string& target, const struct stat* existing, std::string& reason)
{
    targetPath_ = target;
    std::string temporary;
    const int descriptor = CreateTemporaryBeside(target, temporary);
    if (descriptor < 0) {
        reason = Reason(errno);
        return false;
    }
    writePath_ = temporary;
    replaces_ = true;
    if (existing && ::fchmod(descriptor, existing->st_mode & 07777) != 0) {
        reason = Reason(errno);
        ::close(descriptor);
        Discard();
        return false;
    }
    return OpenStream(descriptor, reason);
}

bool WholeFile::OpenStream(int descriptor, std::string& reason)
{
    descriptor_ = descriptor;
    writeError_ = 0;
    stream_ = ::fopencookie(this, "w", {nullptr, WriteToDescriptor, nullptr, CloseDescriptor});
    if (!stream_) {
        reason = Reason(errno);
        ::close(descriptor_);
        descriptor_ = -1;
        Discard();
        return false;
    }
    return true;
}

// Every byte, going on after partial writes and interruptions: stdio takes a short write for
// a failure.
long WholeFile::WriteToDescriptor(void* file, const char* bytes, std::size_t size)
{
    auto& output = *static_cast<WholeFile*>(file);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(output.descriptor_, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            if (output.writeError_ == 0)
                output.writeError_ = errno;
            return -1;
        }
        done += std::size_t(written);
    }
    return long(done);
}

int WholeFile::CloseDescriptor(void* file)
{
    auto& output = *static_cast<WholeFile*>(file);
    const int closed = ::close(output.descriptor_);
    output.descriptor_ = -1;
    return closed;
}

bool WholeFile::Commit(std::string& reason)
{
    errno = 0;
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) && writeError_ == 0;
    // A device or a pipe has nothing to put on a disk.
    if (written && replaces_)
        written = ::fsync(descriptor_) == 0;
    int error = writeError_ != 0 ? writeError_ : errno;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (written && !closed)
        error = errno;
    if (written && closed && (!replaces_ || ::rename(writePath_.c_str(), targetPath_.c_str()) == 0)) {
        replaces_ = false; // nothing of it is left to remove
        return true;
    }
    if (written && closed)
        error = errno;
    reason = error != 0 ? Reason(error) : "a write failed";
    Discard();
    return false;
}

std::string WholeFile::Abandon()
{
    if (stream_)
        std::fflush(stream_);
    const int error = writeError_;
    Discard();
    return error != 0 ? Reason(error) : std::string();
}

void WholeFile::Discard()
{
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    if (replaces_ && !writePath_.empty())
        ::unlink(writePath_.c_str());
    replaces_ = false;
    writePath_.clear();
}

std::string WriteWholeFile(const std::string& path, std::span<const std::byte> bytes)
{
    WholeFile file;
    std::string reason;
    if (!file.Open(path, reason))
        return reason;
    std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
    return file.Commit(reason) ? std::string() : reason;
}

bool IsStandardOutput(const std::string& path)
{
    struct stat target {};
    return ::stat(path.c_str(), &target) == 0 && IsStandardOutputFile(target);
}

} // namespace sonarith
