#pragma once

#include <filesystem>
#include <string_view>

// A folder of its own in the temporary directory, removed with everything in it when the
// object goes.
class TemporaryFolder {
public:
    // Named prefix-XXXXXX, the Xs made unique.
    explicit TemporaryFolder(std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path Path(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
