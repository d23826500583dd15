#pragma once

#include <array>
#include <cstdint>

// The twelve transform lengths of the FFT size popup, in popup order: 64 ... 131072.
inline constexpr std::array<std::int32_t, 12> kSpectrumFftSizes = {
    64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072,
};
inline constexpr std::int32_t kSpectrumLargestFftSize = kSpectrumFftSizes.back();

// The size at popup index `index`; an index below 0 or above 11 (a stored value from an older
// or damaged store) gives the nearest end of the table.
std::int32_t SpectrumFftSizeAtIndex(std::int64_t index);

// The length the engine transforms for a requested `fftSize`: the size itself when it is one of
// the twelve, otherwise the nearest of them (nearest on a log scale; NaN and values below 64
// give 64). The engine never runs with any other length.
std::int32_t SpectrumBlockLength(double fftSize);
