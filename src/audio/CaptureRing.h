#pragma once

#include <cstdint>
#include <vector>

// One mixed input sample: left plus right exactly, -65,536 ... 65,534, which 16 bits cannot
// hold. Every value is exact as a float and as a double, so the engines convert it without loss.
using MixedSample = std::int32_t;

// The mixed input samples an analyser's input callback collects and its engine consumes, on
// the same thread. The callback consumes every complete block before it returns, so at most
// one block plus one buffer waits and the ring never fills.
struct CaptureRing {
    static constexpr std::int32_t kCapacity = 500'000;

    std::vector<MixedSample> samples = std::vector<MixedSample>(kCapacity);
    std::int32_t writePos = 0;  // next index the callback writes
    std::int32_t readPos = 0;   // next index the engine reads

    // The index that follows `index`: the last one wraps to 0.
    static constexpr std::int32_t Next(std::int32_t index)
    {
        return index >= kCapacity - 1 ? 0 : index + 1;
    }

    void Append(MixedSample sample)
    {
        samples[static_cast<std::size_t>(writePos)] = sample;
        writePos = Next(writePos);
    }

    MixedSample Take()
    {
        const MixedSample sample = samples[static_cast<std::size_t>(readPos)];
        readPos = Next(readPos);
        return sample;
    }

    std::int32_t Waiting() const
    {
        const std::int32_t difference = writePos - readPos;
        return difference < 0 ? difference + kCapacity : difference;
    }
};
