#pragma once

#include <optional>
#include <span>

#include "spectrum/SpectrumDrawing.h"

// The strongest component of one transform's power, as the spectrum window reads it out.
struct SpectrumPeak {
    double frequencyHz = 0; // refined between the bins
    double binPower = 0;    // the strongest bin's
    double offsetBins = 0;  // the refined frequency's distance from that bin, −0.5 … 0.5
};

// The strongest of the N bins of power (N = power.size()) whose frequency lies in the range,
// the lowest one on a tie, refined by the parabola through the natural logarithms of its
// power and its two neighbours' (kept within half a bin of it). The level is the strongest
// bin's, which a window's scalloping loss at the refined offset corrects (SpectrumLevels.h):
// the parabola's own height overshoots wherever a neighbour lies near a null of the window. None when no bin lies in the
// range or the strongest holds no power.
std::optional<SpectrumPeak> FindSpectrumPeak(std::span<const double> power, SpectrumFrequencyRange range);
