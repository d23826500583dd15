#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/NumericConversions.h"
#include "generator/PhaseWrap.h"

// One period of a sine of amplitude 32767 in 10,000 entries, read by the Sine and Square
// channels and by the sweep instead of a sine function per sample.
inline constexpr int kSineTableSize = 10000;

// One period of the table-based oscillators' accumulators, in table steps.
inline constexpr double kTablePeriod = 10000.0;

using SineTable = std::array<double, kSineTableSize>;

// Entry k is sin((k / 5000.0) × 3.1415927) × 32767.0, with the constant as written.
void BuildSineTable(SineTable& table);

// The entry at a position already in [0, 10000), truncated toward zero: the plain conversion
// gives an index of 0 … 9999.
inline double SineInPeriod(const SineTable& table, double position)
{
    return table[static_cast<std::size_t>(static_cast<std::int32_t>(position))];
}

// The entry at any table position, the position truncated toward zero. The synthesizers keep
// their accumulators in [0, 10000); a position outside (a direct caller's frequency beyond
// the render cycle's clamp) is first taken back by whole periods, never read outside.
inline double SineAt(const SineTable& table, double position)
{
    auto index = static_cast<std::uint32_t>(sonarith::TruncateToInt<std::int32_t>(position));
    if (index >= static_cast<std::uint32_t>(kSineTableSize)) [[unlikely]]
        index = static_cast<std::uint32_t>(
            sonarith::TruncateToInt<std::int32_t>(WrapPeriod(position, kTablePeriod)));
    return table[index];
}
