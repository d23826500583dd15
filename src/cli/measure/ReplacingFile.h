#pragma once

#include <string>

// A file written beside its target (TARGET.XXXXXX) and put in its place only when every
// write has succeeded: Commit flushes it to the disk, gives it the usual permissions and
// renames it over the target. Until then the target is untouched, and the temporary file
// is removed when the object goes without a Commit.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Below 0 when the temporary file could not be made; openError() says why.
    int descriptor() const { return descriptor_; }
    const std::string& openError() const { return openError_; }

    bool Commit(std::string& error);

private:
    std::string target_;
    std::string temporary_;
    int descriptor_;
    std::string openError_;
    bool committed_ = false;
};
