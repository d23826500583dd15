#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "generator/NumericConversions.h"
#include "generator/PhaseWrap.h"
#include "generator/SampleArithmetic.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TruncateToInt, TruncatesTowardZeroInRangeAndSaturatesBeyond)
{
    struct Case {
        double value;
        std::int32_t expected32;
        std::int64_t expected64;
    };
    const Case cases[] = {
        {4637.29, 4637, 4637},
        {-4637.99, -4637, -4637},
        {-0.9, 0, 0},
        {2147483647.9, 2147483647, 2147483647},
        {-2147483648.9, -2147483647 - 1, -2147483648},
        {2147483648.0, 2147483647, 2147483648},
        {-2147483649.0, -2147483647 - 1, -2147483649},
        {1e300, 2147483647, std::numeric_limits<std::int64_t>::max()},
        {-1e300, -2147483647 - 1, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775808.0, 2147483647, std::numeric_limits<std::int64_t>::max()},
        {-9223372036854775808.0, -2147483647 - 1, std::numeric_limits<std::int64_t>::min()},
        {kInf, 2147483647, std::numeric_limits<std::int64_t>::max()},
        {-kInf, -2147483647 - 1, std::numeric_limits<std::int64_t>::min()},
        {kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncateToInt<std::int32_t>(c.value), c.expected32) << c.value;
        EXPECT_EQ(TruncateToInt<std::int64_t>(c.value), c.expected64) << c.value;
    }
}

TEST(SampleArithmetic, WrapsAroundInsteadOfSaturating)
{
    std::int16_t sample = 32000;
    AccumulateSample(sample, 1000.7);
    EXPECT_EQ(sample, -32536); // 33000 keeps its low 16 bits
    sample = -32000;
    AccumulateSample(sample, std::int64_t{-1000});
    EXPECT_EQ(sample, 32536);
    EXPECT_EQ(NegateSample(-32768), -32768);
    EXPECT_EQ(NegateSample(32767), -32767);
    // A contribution beyond any sum (a level read from a file) is still defined.
    sample = 5;
    AccumulateSample(sample, kNaN);
    EXPECT_EQ(sample, 0);
    sample = 5;
    AccumulateSample(sample, kInf);
    EXPECT_EQ(sample, -1); // saturated at 2^31 - 1, low 16 bits
}

TEST(ClampReading, NotANumberReadsAsZero)
{
    EXPECT_EQ(ClampReading(kNaN, 0.1, 22000.0), 0.1);
    EXPECT_EQ(ClampReading(kNaN, -360.0, 360.0), 0.0);
    EXPECT_EQ(ClampReading(-kInf, 0.1, 22000.0), 0.1);
    EXPECT_EQ(ClampReading(kInf, 0.1, 22000.0), 22000.0);
    EXPECT_EQ(ClampReading(440.5, 0.1, 22000.0), 440.5);
}

TEST(WrapPeriod, BringsAnyValueIntoOnePeriod)
{
    // Within a few periods the result is that of repeated subtraction or addition.
    EXPECT_EQ(WrapPeriod(10226.757, 10000.0), 10226.757 - 10000.0);
    EXPECT_EQ(WrapPeriod(-15000.0, 10000.0), 5000.0);
    EXPECT_EQ(WrapPeriod(25000.0, 10000.0), 5000.0);
    EXPECT_EQ(WrapPeriod(-1e-300, 10000.0), 0.0);
    for (double value : {kNaN, kInf, -kInf, 1e300, -1e300, 1e20, 12345678.9}) {
        const double wrapped = WrapPeriod(value, 10000.0);
        EXPECT_GE(wrapped, 0.0) << value;
        EXPECT_LT(wrapped, 10000.0) << value;
    }
}

} // namespace
