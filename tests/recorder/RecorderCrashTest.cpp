#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/AudioFormat.h"
#include "recorder/Recorder.h"
#include "recorder/WavHeader.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

namespace {

constexpr std::uintmax_t kBytesPerSecond = std::uintmax_t(sonarith::kSampleRate) * sonarith::kBytesPerFrame;
constexpr std::uintmax_t kBufferBytes = 5000 * sonarith::kBytesPerFrame;

// Killed in the middle of a recording, a process leaves a WAV file that sox reads, holding all
// but at most what the last drain was writing (half a second, and a buffer more at most).
TEST(RecorderCrashTest, ARecordingKilledHalfwayIsAValidWavFile)
{
    TemporaryFolder folder{"sonarith-crash"};
    const std::filesystem::path path = folder.Path("killed.wav");
    {
        RunningProgram program = RunningProgram::Start({RECORD_UNTIL_KILLED, path.string()});
        ASSERT_TRUE(program.Started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((!std::filesystem::exists(path) || std::filesystem::file_size(path) < kWavHeaderBytes + 2 * kBytesPerSecond) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } // killed with SIGKILL here, in the middle of the recording

    const std::vector<std::uint8_t> file = ReadBytes(path);
    ASSERT_GE(file.size(), kWavHeaderBytes + 2 * kBytesPerSecond);
    const std::uintmax_t onDisk = file.size() - kWavHeaderBytes;
    const std::uint32_t described = Read32(file, 40);
    EXPECT_EQ(Read32(file, 4), described + 36);
    EXPECT_LE(described, onDisk);
    EXPECT_LE(onDisk - described, kBytesPerSecond / 2 + kBufferBytes);

    const ProgramRun soxi = RunProgram({"soxi", "-s", path.string()});
    ASSERT_EQ(soxi.exitStatus, 0) << soxi.err;
    EXPECT_EQ(std::stoull(soxi.out), described / sonarith::kBytesPerFrame);
}

} // namespace
