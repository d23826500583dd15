#include "spectrum/SpectrumPeak.h"

#include "base/AudioFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A log-power parabola's vertex lies within half a bin of its highest point; beyond it the
// neighbour outside the range was the stronger one.
constexpr double kMostOffsetBins = 0.5;

struct Vertex {
    double offset;   // bins from the middle point
    double logPower; // at the vertex
};

// The vertex of the parabola through (−1, below), (0, middle), (1, above).
Vertex ParabolaVertex(double below, double middle, double above)
{
    const double curvature = below - 2 * middle + above;
    if (!(curvature < 0))
        return {0, middle};
    const double offset = std::clamp(0.5 * (below - above) / curvature, -kMostOffsetBins, kMostOffsetBins);
    return {offset, middle - 0.25 * (below - above) * offset};
}

} // namespace

std::optional<SpectrumPeak> FindSpectrumPeak(std::span<const double> power, SpectrumFrequencyRange range)
{
    const std::int64_t n = std::int64_t(power.size());
    if (n == 0 || !(range.lowHz <= range.highHz)) // NaN limits too
        return std::nullopt;
    const double binWidth = sonarith::kSampleRate / double(n);
    // The bins inside the range, as far as they exist; limited first, so that an infinite limit
    // never reaches a conversion.
    const double first = std::max(0.0, std::ceil(range.lowHz / binWidth));
    const double last = std::min(double(n - 1), std::floor(range.highHz / binWidth));
    if (!(first <= last))
        return std::nullopt;
    const auto begin = power.begin() + std::int64_t(first);
    const auto end = power.begin() + std::int64_t(last) + 1;
    const std::int64_t k = std::max_element(begin, end) - power.begin();
    if (!(power[std::size_t(k)] > 0))
        return std::nullopt;

    Vertex vertex{0, std::log(power[std::size_t(k)])};
    if (k > 0 && k + 1 < n && power[std::size_t(k - 1)] > 0 && power[std::size_t(k + 1)] > 0)
        vertex = ParabolaVertex(std::log(power[std::size_t(k - 1)]), vertex.logPower,
                                std::log(power[std::size_t(k + 1)]));
    return SpectrumPeak{(double(k) + vertex.offset) * binWidth, power[std::size_t(k)], vertex.offset};
}
