#pragma once

#include <cstdint>

#include "generator/NumericConversions.h"

// How every voice adds into the 16-bit mix: no saturation, a sum beyond the 16-bit range
// wraps around (the low 16 bits are kept), and each addition truncates toward zero, so the
// order in which voices are added matters in the last bit.

// The accumulation rule of the floating-point synthesizers: the old sample as a 64-bit
// float plus the contribution, truncated to a signed 32-bit integer, low 16 bits kept.
inline void AccumulateSample(std::int16_t& sample, double contribution)
{
    sample = static_cast<std::int16_t>(
        TruncateToInt<std::int32_t>(static_cast<double>(sample) + contribution));
}

// Integer addition for contributions already converted (pink noise), low 16 bits kept.
inline void AccumulateSample(std::int16_t& sample, std::int64_t contribution)
{
    sample = static_cast<std::int16_t>(sample + contribution);
}

// Negation in 16-bit two's complement: -32768 stays -32768.
inline std::int16_t NegateSample(std::int16_t sample)
{
    return static_cast<std::int16_t>(-static_cast<std::int32_t>(sample));
}
