/*
 * Scans a recording once for clipping and for its peak; clipping takes precedence, as it returns
 * from within the loop.
 */
#include "measure/RecordingCheck.h"

#include <cmath>

namespace sonarith::measure {

namespace {

constexpr double kFullScale = 32767.0 / 32768.0;

} // namespace

std::string RecordingProblem(std::span<const double> samples, double silenceDbfs)
{
    double peak = 0;
    bool previousAtFullScale = false;
    for (const double sample : samples) {
        const double magnitude = std::fabs(sample);
        const bool atFullScale = magnitude >= kFullScale;
        // A lone sample at full scale passes; two neighbours, of either sign, do not.
        if (atFullScale && previousAtFullScale)
            return "clips (it reaches full scale): lower the level and measure again";
        previousAtFullScale = atFullScale;
        peak = std::max(peak, magnitude);
    }
    // Zero is tested by itself, because its level, minus infinity, is not below a threshold of
    // minus infinity.
    if (peak == 0 || 20 * std::log10(peak) < silenceDbfs)
        return "is silent: check the connections and the levels";
    return {};
}

} // namespace sonarith::measure
