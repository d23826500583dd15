#include "RecorderFixture.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

#include "app/Log.h"
#include "recorder/RecordTap.h"

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return std::uint32_t(bytes.at(offset)) | std::uint32_t(bytes.at(offset + 1)) << 8 |
           std::uint32_t(bytes.at(offset + 2)) << 16 | std::uint32_t(bytes.at(offset + 3)) << 24;
}

std::vector<std::string>& CapturedLog()
{
    static std::vector<std::string> lines;
    return lines;
}

void RecorderTest::SetUp()
{
    CapturedLog().clear();
    SetLogSink([](std::string_view line) { CapturedLog().emplace_back(line); });
    folder = std::filesystem::temp_directory_path() /
             ("sonarith-recorder-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

void RecorderTest::TearDown()
{
    recorder.reset();
    SetLogSink(nullptr);
    std::filesystem::remove_all(folder);
}

void RecorderTest::Tap(int number)
{
    RecordTap(*ring, kFrames, PatternBuffer(number).data());
}
