#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/TemporaryFolder.h"

// A 64 KiB tmpfs mounted in a temporary folder of its own, to try what a full disk does to
// a write. Mounting needs the right to (root, or CAP_SYS_ADMIN): where it is not given,
// mounted() is false and why() says so, for the test to skip. Unmounted when the object goes.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::filesystem::path Path(const std::string& name) const { return folder_.path() / name; }

    // Writes a file of zeros until the disk has no room left for one more byte, then gives
    // back room bytes of it (a page or more: tmpfs hands out whole pages).
    void Fill(std::size_t room = 0);

private:
    TemporaryFolder folder_;
    bool mounted_ = false;
    std::string why_;
};
