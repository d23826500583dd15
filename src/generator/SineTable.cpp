#include "generator/SineTable.h"

#include <cmath>

#include "generator/GeneratorConstants.h"

namespace {
// The value of pi the table is defined with, not pi to full precision.
constexpr double kTablePi = 3.1415927;
constexpr double kHalfTable = 5000.0;
} // namespace

void BuildSineTable(SineTable& table)
{
    for (int k = 0; k < kSineTableSize; ++k)
        table[k] = std::sin((k / kHalfTable) * kTablePi) * kFullScale;
}
