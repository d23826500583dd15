#pragma once

#include <cmath>

// Brings a phase accumulator into [0, period) by whole periods: adds the period while it is
// negative, then subtracts it while it is a period or more. Within kMaxPeriodSteps periods
// the result is exactly that of the repeated additions or subtractions. A value that is not
// finite, which no number of periods could bring back, restarts at 0; one further away is
// first reduced by the exact remainder, so the loops stay short whatever a frequency read
// from the user is.
inline constexpr double kMaxPeriodSteps = 256.0;

inline double WrapPeriodSlowly(double value, double period)
{
    if (!std::isfinite(value))
        return 0.0;
    if (std::fabs(value) > kMaxPeriodSteps * period)
        value = std::fmod(value, period);
    while (value < 0.0)
        value += period;
    while (value >= period)
        value -= period;
    return value;
}

inline double WrapPeriod(double value, double period)
{
    // One period over is the common case, for any frequency below the sample rate.
    value = value >= period ? value - period : value;
    if (value >= 0.0 && value < period) [[likely]]
        return value;
    return WrapPeriodSlowly(value, period);
}
