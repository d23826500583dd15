#include "spectrum/SpectrumDistortion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The half width in bins of a component's band, by window type: where the leakage of a tone
// anywhere between two bins falls to the depth the window reaches (SpectrumDistortion.h); 0
// for the windows whose leakage spreads too far for any band (Rectangular, Hamming, Tukey).
constexpr std::array<std::int64_t, 10> kBandHalfWidths = {0, 30, 0, 0, 30, 30, 30, 15, 4, 5};
// The harmonics counted, 2 … this one, as far as they lie below N ÷ 2.
constexpr int kHighestHarmonic = 10;
// One tone dominates while the residual holds at most this share of its power.
constexpr double kMostResidualShare = 0.1;

std::int64_t BandHalfWidth(WindowType window)
{
    return window >= 0 && window < WindowType(kBandHalfWidths.size()) ? kBandHalfWidths[std::size_t(window)] : 0;
}

// The bins from … to, both included, as far as they lie in 0 … last.
double BandPower(std::span<const double> power, std::int64_t from, std::int64_t to, std::int64_t last)
{
    double sum = 0;
    for (std::int64_t k = std::max<std::int64_t>(from, 0); k <= std::min(to, last); ++k)
        sum += power[std::size_t(k)];
    return sum;
}

} // namespace

std::optional<SpectrumDistortion> ToneDistortion(std::span<const double> power, WindowType window, double toneBin)
{
    const std::int64_t half = std::int64_t(power.size() / 2);
    const std::int64_t width = BandHalfWidth(window);
    if (width == 0 || !(toneBin >= 0) || !(toneBin < double(half)))
        return std::nullopt;
    const std::int64_t tone = std::llround(toneBin);
    if (tone - width <= width || tone + width >= half)
        return std::nullopt;

    const double tonePower = BandPower(power, tone - width, tone + width, half);
    // Above the DC's band: an offset and the window's own leakage of it are no distortion.
    const double residual = BandPower(power, width + 1, half, half) - tonePower;
    if (!(tonePower > 0) || !(residual <= kMostResidualShare * tonePower))
        return std::nullopt;

    double harmonics = 0;
    std::int64_t harmonicBins = 0;
    for (int h = 2; h <= kHighestHarmonic; ++h) {
        const std::int64_t bin = std::llround(h * toneBin);
        if (bin + width >= half)
            break;
        harmonics += BandPower(power, bin - width, bin + width, half);
        harmonicBins += 2 * width + 1;
    }
    // The harmonics' bands hold noise too, as much a bin as the bins outside every band.
    const std::int64_t noiseBins = half - width - (2 * width + 1) - harmonicBins;
    if (noiseBins > 0)
        harmonics -= std::max(residual - harmonics, 0.0) / double(noiseBins) * double(harmonicBins);
    return SpectrumDistortion{std::sqrt(std::max(harmonics, 0.0) / tonePower),
                              std::sqrt(std::max(residual, 0.0) / tonePower)};
}
