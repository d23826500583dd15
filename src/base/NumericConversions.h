#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace sonarith {

// Truncates toward zero, defined for every input. A value whose truncation fits the integer
// converts exactly as the language's own conversion does; beyond the range it saturates at
// the nearest end, and NaN yields 0 (what a saturating conversion in hardware gives).
template <std::signed_integral Int>
constexpr Int TruncateToInt(double value)
{
    // 2^(bits-1) is exact in a double for every width up to 64 bits; below it in magnitude
    // the language's conversion is defined. This test comes first because the mix runs it
    // for every sample.
    constexpr double kBeyondRange = -static_cast<double>(std::numeric_limits<Int>::min());
    if (value < kBeyondRange && value > -kBeyondRange) [[likely]]
        return static_cast<Int>(value);
    if (value != value)
        return 0;
    // -2^(bits-1) itself is the lowest value, whose truncation is exactly the minimum.
    return value < 0.0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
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

// A stored number that is NaN, which no field shows and no engine can use, loads as the
// key's first-run value.
constexpr float StoredOrFirstRun(float stored, double firstRun)
{
    return stored != stored ? static_cast<float>(firstRun) : stored;
}

} // namespace sonarith
