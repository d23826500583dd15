#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "waterfall/WaterfallEngine.h"

// A queue that only counts what is given back to it.
class CountingQueue : public AudioQueue {
public:
    AudioStatus Enqueue(AudioQueueBuffer&) override
    {
        ++enqueued;
        return 0;
    }
    int enqueued = 0;
};

// One waterfall engine with its image, fed stereo buffers as the input stream feeds them.
struct WaterfallFixture {
    static constexpr std::uint32_t kFramesPerBuffer = 11025;
    static constexpr std::uint32_t kBytesPerFrame = 4;

    WaterfallFixture(std::int32_t fftSizeLog2, std::int32_t speedup, WindowType window = kWindowRectangular)
    {
        waterfall->settings.fftSizeLog2 = fftSizeLog2;
        waterfall->settings.speedup = speedup;
        waterfall->settings.windowType = window;
        waterfall->image = &image;
        image.setBounds(100, 8);  // a small view: lines are painted and counted quickly
        waterfall->requestRedraw = [this] { ++redraws; };
        record.mBytesPerFrame = kBytesPerFrame;
        record.mChannelsPerFrame = 2;
        record.frameCount = kFramesPerBuffer;
    }

    // Hands one buffer of `frames` frames, every frame (left, right), to the callback.
    void Feed(std::int16_t left, std::int16_t right, std::uint32_t frames = kFramesPerBuffer)
    {
        std::vector<std::int16_t> samples(2 * std::size_t(frames));
        for (std::size_t f = 0; f < frames; ++f) {
            samples[2 * f] = left;
            samples[2 * f + 1] = right;
        }
        AudioQueueBuffer buffer;
        buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
        buffer.audioDataBytesCapacity = frames * kBytesPerFrame;
        buffer.audioDataByteSize = 0;  // the callback takes the record's frames whatever this says
        record.frameCount = frames;
        WaterfallInputCallback(waterfall.get(), record, queue, buffer);
        lastByteSize = buffer.audioDataByteSize;
    }

    std::int32_t Waiting() const { return waterfall->ring.Waiting(); }
    std::uint64_t Lines() const { return image.linesPainted(); }
    const std::vector<double>& Magnitudes() const { return waterfall->engine.magnitudes; }

    std::unique_ptr<Waterfall> waterfall = std::make_unique<Waterfall>();
    WaterfallImage image{waterfall->settings};
    StreamRecord record;
    CountingQueue queue;
    int redraws = 0;
    std::uint32_t lastByteSize = 0;
};
