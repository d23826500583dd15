#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/DrawingSink.h"
#include "spectrum/SpectrumSettings.h"

// The spectrum plot's picture, computed as calls on a drawing sink so that the window's view,
// an image and a test draw the same thing. Coordinates are the view's: origin at the bottom
// left, y up, one unit a point. The picture depends only on the view's size, the settings and
// the power of one transform's N bins (N is power.size()).

// Where the plot lies in a view: the columns L … R − 1 carry the trace, the level unit u
// scales the natural logarithm of a bin sum, and the floor is the −100 dB line.
struct SpectrumPlotGeometry {
    std::int32_t left = 0;  // L: a 50-point left margin
    std::int32_t right = 0; // R: an 80-point right margin
    std::int64_t width = 0; // W = R − L; the trace needs W > 0
    double unit = 0;        // u = 0.0405 × height
    double floor = 0;       // 1.67 u
};

SpectrumPlotGeometry SpectrumGeometry(sonarith::ViewSize size);

// Paints the whole view: the black field, the trace (green line or columns), and with the
// grid on the white frequency lines and the red level lines with their labels.
//
// The plot's level scale: a column whose bins of an N-point transform sum to S stands
// ln(S × s) − 3 level units above the view's bottom, with s = (512 ÷ N)² bringing every N to
// what a 512-point transform gives. Its level lines mark −100 dB at 1.67 units, the floor, and
// 10 dB every 2.3 units up to −10 dB: a scale of its own, not re full scale. With dbfsScale
// set the lines mark instead the multiples of 10 dBFS between the same two heights: where a
// bin holding a sine of that level stands (SpectrumLevels.h), for the settings' window, N and
// full scale.
void DrawSpectrum(sonarith::DrawingSink& sink, sonarith::ViewSize size, const SpectrumSettings& settings,
                  std::span<const double> power);

// DrawSpectrum's two layers, one after the other: the black field with the trace, then the
// grid (nothing with the grid off), which depends only on the size and the settings, so that
// a view may keep it between drawings.
void DrawSpectrumTrace(sonarith::DrawingSink& sink, sonarith::ViewSize size, const SpectrumSettings& settings,
                       std::span<const double> power);
void DrawSpectrumGrid(sonarith::DrawingSink& sink, sonarith::ViewSize size, const SpectrumSettings& settings);

// One column of the trace as DrawSpectrum computes it.
struct SpectrumColumn {
    double frequencyHz = 0; // the frequency its bins start at: the previous column's running
                            // frequency, startHz for the first
    double level = 0;       // its height in the view, never below the floor
    double strongestPower = 0; // the strongest of the bins it sums; 0 when it sums none
};

// Column p of the trace (p counted in points from the view's left edge); none outside the
// trace's columns L … R − 1.
std::optional<SpectrumColumn> SpectrumColumnAt(sonarith::ViewSize size, const SpectrumSettings& settings,
                                               std::span<const double> power, std::int64_t p);

// The frequencies the plot's axis spans: startHz … endHz on the linear axis (in either
// order), 1 Hz … 10^4.3 Hz on the logarithmic one.
struct SpectrumFrequencyRange {
    double lowHz = 0;
    double highHz = 0;
};
SpectrumFrequencyRange SpectrumShownRange(const SpectrumSettings& settings);
