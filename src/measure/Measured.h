#pragma once

#include <cmath>
#include <string>
#include <variant>

namespace sonarith::measure {

// An analysis's result, or why the recording gives none (a sentence that follows "the
// recording").
template <class Result>
using Measured = std::variant<Result, std::string>;

// A mean square in dBFS, where a full-scale sine (mean square 1/2) is 0 dBFS (AES17).
inline double MeanSquareDbfs(double meanSquare)
{
    return 10 * std::log10(2 * meanSquare);
}

// The ratio of two powers in dB and of their amplitudes in percent.
inline double PowerRatioDb(double power, double reference)
{
    return 10 * std::log10(power / reference);
}
inline double PowerRatioPercent(double power, double reference)
{
    return 100 * std::sqrt(power / reference);
}

// The band THD+N and noise are measured in unless a result says otherwise.
inline constexpr double kBandLowHz = 20.0;
inline constexpr double kBandHighHz = 20000.0;

} // namespace sonarith::measure
