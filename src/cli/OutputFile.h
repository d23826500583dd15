#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// An output file of a command, written whole or not at all. A regular file, or one not there
// yet, is written to a temporary file beside it, which takes its place only when Commit has
// found every byte written, flushed and on the disk; until then a file already there stays as
// it was, and a command that ends without committing leaves nothing behind. Any other target
// (a terminal, a pipe, a device, standard output by any name) is written through, never
// replaced.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the file to be written at path; false, with the system's reason in reason, when it
    // cannot be created.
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

