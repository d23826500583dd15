#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/AudioTypes.h"
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "support/StreamBuffers.h"

// Runs the render cycle as the output stream does: its record, one buffer of the stream's
// size, a queue that counts what is given back.
inline constexpr std::uint32_t kBufferFrames = kOutputFramesPerBuffer;

class RenderHarness {
public:
    explicit RenderHarness(std::uint32_t frames = kBufferFrames)
        : record_(MakeStreamRecord(frames)), storage_(frames * sonarith::kChannelsPerFrame)
    {
        buffer_.audioData = reinterpret_cast<std::byte*>(storage_.data());
        buffer_.audioDataBytesCapacity = frames * sonarith::kBytesPerFrame;
    }

    // Renders one buffer and returns its samples, interleaved left and right.
    std::span<const std::int16_t> Render(Generator& generator)
    {
        RenderOutputBuffer(&generator, record_, queue_, buffer_);
        return {storage_.data(), storage_.size()};
    }

    const AudioQueueBuffer& buffer() const { return buffer_; }
    const CountingQueue& queue() const { return queue_; }

private:
    StreamRecord record_;
    std::vector<std::int16_t> storage_;
    AudioQueueBuffer buffer_;
    CountingQueue queue_;
};

// Sets a channel's row and levels as the window would: what the render cycle takes next.
inline void SetChannel(Generator& generator, int channel, WaveformType type, double freq,
                       double level, double phase = 0.0, bool on = true)
{
    generator.rows.typeIndex[channel] = type;
    generator.rows.freqValue[channel] = freq;
    generator.rows.phaseValue[channel] = phase;
    generator.rows.enabledState[channel] = on ? 1 : 0;
    generator.bank.volL[channel] = level;
    generator.bank.volR[channel] = level;
}
