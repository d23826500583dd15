#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

struct stat;

namespace sonarith {

// A file written whole, or not at all. A regular file (new, or one already there, also reached
// through a symbolic link) is written to a temporary file beside it, which takes its place only
// once Commit has found every byte written, flushed and on the disk: until then, and after any
// failure (a full disk), a file already there stays as it was, and a file that is never
// committed leaves nothing behind. The file standard output goes to, by any name (/dev/stdout,
// or the file the shell sent it to), is written through where the shell left it. A target that
// is not a regular file (a character device, a FIFO) is written through and never replaced; a
// FIFO that nothing reads from is refused, not waited on; a directory is refused.
class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Opens the file to be written at path; false, with the system's reason, when it cannot.
    bool Open(const std::string& path, std::string& reason);

    // The stream to write to.
    std::FILE* stream() const { return stream_; }

    // The file the bytes go to, for a writer that opens it by its name: the temporary file, or
    // the target itself.
    const std::string& writePath() const { return writePath_; }

    // Puts the written file in the target's place; false, with the reason, when a write, the
    // flush or the rename failed (the target is then left as it was).
    bool Commit(std::string& reason);

    // Gives up a file its writer could not finish: nothing takes the target's place. Returns
    // the reason of a write that failed, or nothing when none did.
    std::string Abandon();

private:
    bool OpenStream(int descriptor, std::string& reason);
    bool OpenBeside(const std::string& target, const struct ::stat* existing, std::string& reason);
    void Discard();
    static long WriteToDescriptor(void* file, const char* bytes, std::size_t size);
    static int CloseDescriptor(void* file);

    std::FILE* stream_ = nullptr;
    int descriptor_ = -1;
    int writeError_ = 0; // the first failed write's reason, which stdio keeps only for a moment
    std::string targetPath_;
    std::string writePath_;
    bool replaces_ = false; // written beside the target, then renamed over it
};

// Writes bytes to path as a WholeFile. Returns the system's reason for the failure, empty when
// the file was written.
std::string WriteWholeFile(const std::string& path, std::span<const std::byte> bytes);

// True when path names the file that standard output goes to (/dev/stdout, or the file or
// pipe it was sent to).
bool IsStandardOutput(const std::string& path);

} // namespace sonarith
