// Records at the pace of an output stream, drained by the recorder's own timer, until it is
// killed: what a crash in the middle of a recording leaves behind.
//   record-until-killed FILE.wav

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/ManualRunLoop.h"
#include "base/AudioFormat.h"
#include "recorder/RecordRing.h"
#include "recorder/RecordTap.h"
#include "recorder/Recorder.h"

namespace {
constexpr std::uint32_t kBufferFrames = 5000;
constexpr auto kBufferDuration = std::chrono::microseconds(std::int64_t(1e6 * kBufferFrames / sonarith::kSampleRate));
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: record-until-killed FILE.wav\n");
        return 2;
    }
    auto ring = std::make_unique<RecordRing>();
    ManualRunLoop runLoop;
    Recorder recorder(*ring, runLoop);
    if (const RecorderStatus status = OpenRecording(recorder, argv[1]); !status.ok()) {
        std::fprintf(stderr, "%s\n", status.error.c_str());
        return 1;
    }
    std::vector<std::int16_t> samples(std::size_t{kBufferFrames} * sonarith::kChannelsPerFrame);
    for (std::uint16_t number = 0;; ++number) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(std::uint16_t(number + i));
        RecordTap(*ring, kBufferFrames, samples.data());
        runLoop.RunFor(kBufferDuration);
    }
}
