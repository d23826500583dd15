/*
 * Converts sample counts and sample values into the units shown to the user.
 */
#include "scope/ScopeUnits.h"

#include <cmath>

#include "base/AudioFormat.h"
#include "scope/ScopeCapture.h"

namespace {

constexpr double kFullScale = kScopeSampleLimit;
constexpr double kMillisecondsPerSecond = 1000.0;

} // namespace

double ScopeMilliseconds(double samples)
{
    // 441 samples give 10 ms.
    return samples * kMillisecondsPerSecond / sonarith::kSampleRate;
}

double ScopePercentOfFullScale(double sample)
{
    return sample / kFullScale * 100.0;
}

double ScopeDecibelsFullScale(double level)
{
    // The magnitude comes first because the logarithm needs it positive; -3276.7 gives -20.
    return 20.0 * std::log10(std::fabs(level) / kFullScale);
}
