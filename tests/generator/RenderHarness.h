#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/AudioTypes.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"

// Runs the render cycle as the output stream does: a 5000-frame stereo 16-bit record, one
// buffer of the stream's size, a queue that counts what is given back.
inline constexpr std::uint32_t kBufferFrames = 5000;
inline constexpr std::uint32_t kBytesPerFrame = 4;
inline constexpr std::uint32_t kChannelsPerFrame = 2;

struct CountingQueue : AudioQueue {
    int enqueued = 0;
    AudioStatus Enqueue(AudioQueueBuffer&) override
    {
        ++enqueued;
        return 0;
    }
};

inline StreamRecord OutputRecord(std::uint32_t frames = kBufferFrames)
{
    StreamRecord record;
    record.mSampleRate = 44100.0;
    record.mBytesPerPacket = kBytesPerFrame;
    record.mFramesPerPacket = 1;
    record.mBytesPerFrame = kBytesPerFrame;
    record.mChannelsPerFrame = kChannelsPerFrame;
    record.mBitsPerChannel = 16;
    record.frameCount = frames;
    return record;
}

class RenderHarness {
public:
    explicit RenderHarness(std::uint32_t frames = kBufferFrames)
        : record_(OutputRecord(frames)), storage_(frames * kChannelsPerFrame)
    {
        buffer_.audioData = reinterpret_cast<std::byte*>(storage_.data());
        buffer_.audioDataBytesCapacity = frames * kBytesPerFrame;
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
