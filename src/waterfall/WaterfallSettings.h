#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "audio/InputChannels.h"
#include "dsp/WindowFunctions.h"

// The record through which the waterfall window drives the engine and the image. The window
// writes it on the GUI thread while the engine and the painter read it on the input queue's
// thread, so every field is a single atomic value; each is read once where it is used.
struct WaterfallSettings {
    std::atomic<double> startHz{0};      // lower edge of the image's bottom row
    std::atomic<double> endHz{0};        // upper edge of the top row
    std::atomic<double> gain{0};         // kept, shown and saved by the window only
    std::atomic<std::int32_t> speedup{0};  // lines per block
    std::atomic<double> receiverKHz{0};  // kept and saved by the window only
    std::atomic<std::int32_t> colorPlot{1};  // nonzero: colour table; zero: grey levels
    std::atomic<float> maxDB{100};       // level shown with the top colour
    std::atomic<float> minDB{50};        // level shown with the bottom colour
    std::atomic<WindowType> windowType{kWindowHann};
    std::atomic<std::int32_t> fftSizeLog2{0};  // requested transform size as a power of two
    // The channels the callback takes, read at each buffer with relaxed order like the rest:
    // nothing else is handed over with it, and a buffer taken either way is a whole one.
    std::atomic<InputChannels> channels{InputChannels::kLeftPlusRight};
};

// The transform sizes the engine's stores hold: 2^6 ... 2^17.
inline constexpr std::int32_t kMinWaterfallFftLog2 = 6;
inline constexpr std::int32_t kMaxWaterfallFftLog2 = 17;
inline constexpr std::int64_t kMaxWaterfallFftLen = std::int64_t{1} << kMaxWaterfallFftLog2;

// The image's size in pixels; one block scrolls it by `speedup` columns.
inline constexpr std::int32_t kWaterfallImageWidth = 1536;
inline constexpr std::int32_t kWaterfallImageHeight = 1024;

// The size the engine switches to for a requested log2, whatever was stored or typed: a value
// outside the stores' sizes would write beyond them.
constexpr std::int32_t EffectiveFftSizeLog2(std::int32_t requested)
{
    return std::clamp(requested, kMinWaterfallFftLog2, kMaxWaterfallFftLog2);
}

// The lines per block the engine uses at transform size `fftLen`. Below 1 a block would
// consume nothing and the callback would never return; above the size each step would advance
// by no sample; above the image width one block would scroll the image by more than it holds.
constexpr std::int32_t EffectiveSpeedup(std::int32_t requested, std::int64_t fftLen)
{
    const auto most = static_cast<std::int32_t>(std::min<std::int64_t>(fftLen, kWaterfallImageWidth));
    return std::clamp(requested, 1, std::max(most, 1));
}
