#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ManualRunLoop.h"
#include "recorder/RecordRing.h"
#include "recorder/Recorder.h"
#include "support/FileContents.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

inline constexpr std::uint32_t kFrames = 5000;
inline constexpr std::size_t kBufferBytes = kFrames * kRecordBytesPerFrame;

// One output buffer whose samples tell which buffer they came from.
inline std::vector<std::int16_t> PatternBuffer(int number)
{
    std::vector<std::int16_t> samples(kFrames * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint16_t(number * 7919 + int(i)));
    return samples;
}

inline std::vector<std::uint8_t> Bytes(const std::vector<std::int16_t>& samples)
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(samples.data());
    return {first, first + samples.size() * sizeof(std::int16_t)};
}

// A fresh ring (a megabyte, so on the heap), a recorder on it and a run loop for its drain
// timer, a temporary folder and the diagnostic log captured. The recorder goes first, while
// its run loop, its folder and the capture last.
class RecorderTest : public ::testing::Test {
protected:
    std::filesystem::path Path(std::string_view name) const { return folder.Path(name); }
    void Tap(int number);

    TemporaryFolder folder{"sonarith-recorder"};
    LogCapture log;
    ManualRunLoop runLoop;
    std::unique_ptr<RecordRing> ring = std::make_unique<RecordRing>();
    std::unique_ptr<Recorder> recorder = std::make_unique<Recorder>(*ring, runLoop);
};
