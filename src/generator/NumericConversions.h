#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// Truncates toward zero, defined for every input. A value whose truncation fits the integer
// converts exactly as the language's own conversion does; beyond the range it saturates at
// the nearest end, and NaN yields 0 (what a saturating conversion in hardware gives).
template <std::signed_integral Int>
constexpr Int TruncateToInt(double value)
{
    // -2^(bits-1) and 2^(bits-1) are exact in a double, for every width up to 64 bits.
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kBeyondHighest = -kLowest;
    if (value != value)
        return 0;
    if (value >= kBeyondHighest)
        return std::numeric_limits<Int>::max();
    if (value <= kLowest)
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// Clamps a value read from a field, a preference or a file into [low, high]. Like text
// that is not a number, NaN reads as 0 before the clamp.
constexpr double ClampReading(double value, double low, double high)
{
    if (value != value)
        value = 0.0;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}
