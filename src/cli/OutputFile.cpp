/*
 * Gives a command a stdio stream whose bytes end in plain write() calls on a descriptor this
 * object holds. Open picks one of two routes: standard output, or an existing target that is not a
 * regular file, is written directly, and anything else goes to a temporary file beside the target.
 * The flag replaces_ remembers the route, and later decides whether Commit syncs and renames and
 * whether Discard removes the temporary file. Commit may follow only a successful Open, because it
 * uses the stream at once; a file neither committed nor abandoned is discarded by the destructor
 * or the next Open.
 */
#include "cli/OutputFile.h"

#include "cli/StandardOutput.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

// The file a path leads to: a symbolic link's target, so that the link stays a link.
std::string ResolvedPath(const std::string& path)
{
    struct stat link {};
    char resolved[PATH_MAX];
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

// The permissions a file created at the target gets: those of the one there, or what the
// process's umask leaves of read and write for all.
mode_t NewFileMode(const struct stat* existing)
{
    if (existing)
        return existing->st_mode & 07777;
    // The mask can be read only by setting it, so the second call puts it back. A mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::Open(const std::string& path, std::string& reason)
{
    Discard();
    if (IsStandardOutput(path)) {
        // Written where standard output stands, as the shell set it up (appending, say).
        writePath_ = targetPath_ = path;
        // The stream gets a duplicate, so closing it leaves the process's own standard output
        // open.
        return OpenStream(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), reason);
    }
    targetPath_ = ResolvedPath(path);
    struct stat target {};
    const bool exists = ::stat(targetPath_.c_str(), &target) == 0;
    replaces_ = !exists || S_ISREG(target.st_mode);
    if (!replaces_) {
        writePath_ = targetPath_;
        return OpenStream(::open(writePath_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC), reason);
    }

    const std::size_t slash = targetPath_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : targetPath_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? targetPath_ : targetPath_.substr(slash + 1);
    // For out/a.wav the template is out/.a.wav.XXXXXX. It stays in the target's folder because
    // rename cannot cross file systems.
    std::string temporary = folder + "." + name + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        reason = Reason(errno);
        return false;
    }
    writePath_ = temporary;
    // mkostemp creates the file readable and writable by its owner alone, so the mode must be set
    // before it takes the target's place.
    if (::fchmod(descriptor, NewFileMode(exists ? &target : nullptr)) != 0) {
        reason = Reason(errno);
        ::close(descriptor);
        Discard();
        return false;
    }
    return OpenStream(descriptor, reason);
}

bool OutputFile::OpenStream(int descriptor, std::string& reason)
{
    if (descriptor < 0) {
        reason = Reason(errno);
        Discard();
        return false;
    }
    descriptor_ = descriptor;
    writeError_ = 0;
    stream_ = ::fopencookie(this, "w", {nullptr, WriteToDescriptor, nullptr, CloseDescriptor});
    if (!stream_) {
        // The reason is taken first, since close and unlink may change errno. Discard closes only
        // a stream, so the descriptor is closed by hand.
        reason = Reason(errno);
        ::close(descriptor_);
        Discard();
        return false;
    }
    return true;
}

long OutputFile::WriteToDescriptor(void* file, const char* bytes, std::size_t size)
{
    auto& output = *static_cast<OutputFile*>(file);
    const ssize_t written = ::write(output.descriptor_, bytes, size);
    if (written < 0 && output.writeError_ == 0)
        output.writeError_ = errno;
    return written;
}

int OutputFile::CloseDescriptor(void* file)
{
    auto& output = *static_cast<OutputFile*>(file);
    const int closed = ::close(output.descriptor_);
    output.descriptor_ = -1;
    return closed;
}

bool OutputFile::Commit(std::string& reason)
{
    // Cleared so that an older error is not reported as this one; if it stays 0, the general
    // message below is used.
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

std::string OutputFile::Abandon()
{
    // Bytes still buffered may fail only now, and flushing them lets writeError_ catch that before
    // it is read.
    if (stream_)
        std::fflush(stream_);
    const int error = writeError_;
    Discard();
    return error != 0 ? Reason(error) : std::string();
}

void OutputFile::Discard()
{
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    // The path is still empty when mkostemp failed, and there is then nothing to remove.
    if (replaces_ && !writePath_.empty())
        ::unlink(writePath_.c_str());
    replaces_ = false;
    writePath_.clear();
}
