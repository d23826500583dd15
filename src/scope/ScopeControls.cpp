/*
 * Turns the range and sweep sliders' values into a gain and a trace length, both as powers of ten.
 */
#include "scope/ScopeControls.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLowestRange = -2.0;
constexpr double kHighestRange = 0.0;
constexpr double kSweepExponentBase = 5.0;

} // namespace

double ScopeRangeGain(double rangeSlider)
{
    const double r = std::clamp(rangeSlider, kLowestRange, kHighestRange);
    return 1.0 / std::pow(10.0, r);
}

double ScopeSweepSamples(double sweepSlider)
{
    // Not limited here; ScopeTraceLength does that.
    return std::pow(10.0, kSweepExponentBase - sweepSlider);
}
