#pragma once

#include <optional>
#include <span>

#include "spectrum/SpectrumDrawing.h"

// The strongest component of one transform's power, as the spectrum window reads it out.
struct SpectrumPeak {
    double frequencyHz = 0; // refined between the bins
    double levelDb = 0;     // on the plot's dB scale (SpectrumBinSumDecibels)
};

// The strongest of the N bins of power (N = power.size()) whose frequency lies in the range,
// the lowest one on a tie, refined by the parabola through the natural logarithms of its
// power and its two neighbours' (kept within half a bin of it). None when no bin lies in the
// range or the strongest holds no power.
std::optional<SpectrumPeak> FindSpectrumPeak(std::span<const double> power, SpectrumFrequencyRange range);
