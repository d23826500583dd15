#pragma once

#include <cstdint>
#include <vector>

// The mixed input samples an analyser's input callback collects and its engine consumes, on
// the same thread. The callback consumes every complete block before it returns, so at most
// one block plus one buffer waits and the ring never fills.
struct CaptureRing {
    static constexpr std::int32_t kCapacity = 500'000;

    std::vector<std::int16_t> samples = std::vector<std::int16_t>(kCapacity);
    std::int32_t writePos = 0;  // next index the callback writes
    std::int32_t readPos = 0;   // next index the engine reads

    // The index that follows `index`: the last one wraps to 0.
    static constexpr std::int32_t Next(std::int32_t index)
    {
        return index >= kCapacity - 1 ? 0 : index + 1;
    }

    void Append(std::int16_t sample)
    {
        samples[static_cast<std::size_t>(writePos)] = sample;
        writePos = Next(writePos);
    }

    std::int16_t Take()
    {
        const std::int16_t sample = samples[static_cast<std::size_t>(readPos)];
        readPos = Next(readPos);
        return sample;
    }

    std::int32_t Waiting() const
    {
        const std::int32_t difference = writePos - readPos;
        return difference < 0 ? difference + kCapacity : difference;
    }
};
