/*
 * Checks that WriteWholeFile either puts the complete new content in place or leaves things as
 * they were, and that it returns an empty string on success and the reason otherwise. The cases
 * are a full disk, an ordinary file reached through a link, paths that cannot be files, and device
 * nodes and pipes, which must be written through. Tests set up the old state without the function
 * under test, call it, then look at the content, the kind of file and the names left in the
 * folder.
 */
#include "base/WholeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>

#include "support/FileContents.h"
#include "support/SmallDisk.h"
#include "support/TemporaryFolder.h"

namespace fs = std::filesystem;
using sonarith::WriteWholeFile;

namespace {

std::string Write(const fs::path& path, const std::string& text)
{
    return WriteWholeFile(path.string(), std::as_bytes(std::span(text.data(), text.size())));
}

void Put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A set, because a directory lists its entries in no fixed order. Comparing the whole set also
// exposes a leftover temporary file.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(WholeFileTest, AFullDiskLeavesTheOldFileAsItWasAndSaysWhy)
{
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const std::string old(4000, 'o');
    // Written before the disk is filled, while there is still room for it.
    Put(disk.Path("channels.settings"), old);
    disk.Fill();

    EXPECT_EQ(Write(disk.Path("channels.settings"), std::string(4000, 'n')), "No space left on device");
    EXPECT_EQ(Write(disk.Path("new.settings"), std::string(4000, 'n')), "No space left on device");
    EXPECT_EQ(ReadText(disk.Path("channels.settings")), old);
    // Neither a temporary file nor the new one is left behind.
    EXPECT_EQ(Names(disk.Path("")), (std::set<std::string>{"channels.settings", "filler"}));
}

TEST(WholeFileTest, ARegularFileIsReplacedWholeKeepingItsModeAndItsLink)
{
    TemporaryFolder folder("whole-file");
    // Longer than its replacement, so writing over it without cutting it short would leave a
    // visible tail.
    Put(folder.Path("old.csv"), "a much longer file than the one that replaces it\n");
    ::chmod(folder.Path("old.csv").c_str(), 0640);
    // The target is relative and is resolved from the link's own folder, so it means the old.csv
    // beside it.
    fs::create_symlink("old.csv", folder.Path("link.csv"));

    EXPECT_EQ(Write(folder.Path("link.csv"), "new\n"), "");
    EXPECT_EQ(ReadText(folder.Path("old.csv")), "new\n");
    EXPECT_TRUE(fs::is_symlink(folder.Path("link.csv")));
    // Mode 0640 again: read and write for the owner, read for the group.
    EXPECT_EQ(fs::status(folder.Path("old.csv")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"old.csv", "link.csv"}));
}

TEST(WholeFileTest, WhatCannotBeAFileIsRefusedWithTheSystemsReason)
{
    TemporaryFolder folder("whole-file");
    fs::create_directory(folder.Path("folder"));
    EXPECT_EQ(Write(folder.Path("folder"), "x"), "Is a directory");
    EXPECT_EQ(Write(folder.Path("missing/x.csv"), "x"), "No such file or directory");
    EXPECT_TRUE(fs::is_directory(folder.Path("folder")));
}

// A device node keeps its node: the bytes go through it, and its own failure is the reason.
TEST(WholeFileTest, ADeviceIsWrittenThroughAndNeverReplaced)
{
    TemporaryFolder folder("whole-file");
    struct Device {
        const char* name;
        unsigned minor; // of the memory devices, major 1
        const char* reason;
    };
    // Linux's null device accepts every byte, and its full device fails each write with ENOSPC, so
    // one shows success and the other the device's own error.
    for (const Device& device : {Device{"null", 3, ""}, Device{"full", 7, "No space left on device"}}) {
        SCOPED_TRACE(device.name);
        const fs::path node = folder.Path(device.name);
        if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, device.minor)) != 0)
            GTEST_SKIP() << "cannot make a device node (" << std::strerror(errno)
                         << "); devices are tried only where the test may make one, as root";
        EXPECT_EQ(Write(node, "bytes"), device.reason);
        // Renaming a new file over the node would leave a regular file here.
        EXPECT_TRUE(fs::is_character_file(node));
    }
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"null", "full"}));
}

TEST(WholeFileTest, AFifoIsWrittenThroughAndNeverReplaced)
{
    TemporaryFolder folder("whole-file");
    const fs::path fifo = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nothing reads from it: refused at once rather than waited on.
    EXPECT_EQ(Write(fifo, "nobody listens\n"), "nothing reads from the named pipe");

    // O_NONBLOCK lets the open return although nobody writes yet; a blocking one would wait here
    // for ever. The reader stays open across the write, so the pipe has somebody to read from it.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Write(fifo, "through the pipe\n"), "");
    char received[64] = {};
    // The pipe holds the 17 bytes until this read. The buffer is longer and zeroed, so what
    // arrives is a terminated string.
    EXPECT_EQ(::read(reader, received, sizeof received), ssize_t(17));
    ::close(reader);
    EXPECT_EQ(std::string(received), "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}
