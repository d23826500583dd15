#include "base/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    Put(folder.Path("old.csv"), "a much longer file than the one that replaces it\n");
    ::chmod(folder.Path("old.csv").c_str(), 0640);
    fs::create_symlink("old.csv", folder.Path("link.csv"));

    EXPECT_EQ(Write(folder.Path("link.csv"), "new\n"), "");
    EXPECT_EQ(ReadText(folder.Path("old.csv")), "new\n");
    EXPECT_TRUE(fs::is_symlink(folder.Path("link.csv")));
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
