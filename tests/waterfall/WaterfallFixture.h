#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "support/CountingView.h"
#include "support/StreamBuffers.h"
#include "waterfall/WaterfallEngine.h"

// One waterfall engine with its image, fed stereo buffers as the input stream feeds them.
struct WaterfallFixture {
    static constexpr std::uint32_t kFramesPerBuffer = 11025;

    WaterfallFixture(std::int32_t fftSizeLog2, std::int32_t speedup, WindowType window = kWindowRectangular)
    {
        waterfall->settings.fftSizeLog2 = fftSizeLog2;
        waterfall->settings.speedup = speedup;
        waterfall->settings.windowType = window;
        waterfall->image = &image;
        image.setBounds(100, 8);  // a small view: lines are painted and counted quickly
        waterfall->view = &view;
    }

    // Hands one buffer of `frames` frames, every frame (left, right), to the callback.
    void Feed(std::int16_t left, std::int16_t right, std::uint32_t frames = kFramesPerBuffer)
    {
        lastByteSize = FeedConstantFrames(WaterfallInputCallback, waterfall.get(), queue, left, right, frames);
    }

    // Hands one buffer of the interleaved frames `samples` (left first) to the callback.
    void FeedFrames(const std::vector<std::int16_t>& samples)
    {
        lastByteSize = ::FeedFrames(WaterfallInputCallback, waterfall.get(), queue, samples);
    }

    std::int32_t Waiting() const { return waterfall->ring.Waiting(); }
    std::uint64_t Lines() const { return image.linesPainted(); }
    const std::vector<double>& Magnitudes() const { return waterfall->engine.magnitudes; }

    std::unique_ptr<Waterfall> waterfall = std::make_unique<Waterfall>();
    WaterfallImage image{waterfall->settings};
    CountingQueue queue;
    CountingView view;
    std::uint32_t lastByteSize = 0;
};
