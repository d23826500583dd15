/*
 * Checks the conversions that keep synthesis defined at the edges of its number ranges. Truncation
 * from double saturates, and sample accumulation builds on it: the sum is formed first, brought
 * into 32 bits, and then only its low 16 bits are kept. The frame adder is held against that
 * scalar rule, sample by sample. The last tests cover limiting a reading to a range and folding a
 * phase into one period, both of which must give a usable number even for NaN and infinity.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "generator/GeneratorConstants.h"
#include "base/NumericConversions.h"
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
    // The fraction is dropped before the range matters, so 2147483647.9 still fits 32 bits while
    // 2147483648.0 saturates there and fits only 64. The double 9223372036854775808.0 is 2^63, one
    // above the largest 64-bit value; its negative is exactly the smallest. The 32-bit minimum is
    // written as a subtraction because 2147483648 does not fit an int literal.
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
        EXPECT_EQ(sonarith::TruncateToInt<std::int32_t>(c.value), c.expected32) << c.value;
        EXPECT_EQ(sonarith::TruncateToInt<std::int64_t>(c.value), c.expected64) << c.value;
    }
}

TEST(SampleArithmetic, WrapsAroundInsteadOfSaturating)
{
    std::int16_t sample = 32000;
    AccumulateSample(sample, 1000.7);
    // The sum 33000.7 is truncated to 33000, and 33000 - 65536 is -32536.
    EXPECT_EQ(sample, -32536); // 33000 keeps its low 16 bits
    sample = -32000;
    AccumulateSample(sample, std::int64_t{-1000});
    EXPECT_EQ(sample, 32536);
    // The positive counterpart, 32768, does not fit 16 bits and wraps back to -32768.
    EXPECT_EQ(NegateSample(-32768), -32768);
    EXPECT_EQ(NegateSample(32767), -32767);
    // A contribution beyond any sum (a level read from a file) is still defined.
    sample = 5;
    AccumulateSample(sample, kNaN);
    // The old sample 5 is lost: 5 + NaN is NaN, and NaN truncates to 0.
    EXPECT_EQ(sample, 0);
    sample = 5;
    AccumulateSample(sample, kInf);
    EXPECT_EQ(sample, -1); // saturated at 2^31 - 1, low 16 bits
}

TEST(SampleArithmetic, FrameAdderChosenForTheLevelsFollowsTheRuleAtTheRangeLimits)
{
    // The adder is chosen once for a voice's levels; at and beyond the limit of the unchecked
    // one, and for NaN and infinite levels, every frame must still follow the scalar rule.
    const double limitLevel = 1073741824.0 / kFullScale;
    // At limitLevel a full-scale value contributes 2^30, which leaves room for the old sample
    // within 32 bits. The next entry is the closest double above it.
    const double levels[] = {0.0,   1.0,        -1.0,  limitLevel, std::nextafter(limitLevel, kInf),
                             65537.0, 1e300,    -1e300, kNaN,      kInf, -kInf};
    // The -0.0 is more than a sign check: multiplied by an infinite level it gives NaN.
    const double values[] = {kFullScale, -kFullScale, 0.5, -0.0};
    const std::int16_t olds[] = {-32768, 32767, 0, -1};
    for (double level : levels) {
        for (double value : values) {
            for (std::int16_t old : olds) {
                std::int16_t frame[2] = {old, old};
                std::int16_t expected[2] = {old, old};
                // The lambda takes its adder as auto because the levels decide which adder is
                // passed in.
                WithFrameAdder(kFullScale, level, -level, [&](auto frames) {
                    frames.Add(frame, value * level, value * -level);
                });
                AccumulateSample(expected[0], value * level);
                AccumulateSample(expected[1], value * -level);
                EXPECT_EQ(frame[0], expected[0]) << level << " " << value << " " << old;
                EXPECT_EQ(frame[1], expected[1]) << level << " " << value << " " << old;
            }
        }
    }
}

TEST(ClampReading, NotANumberReadsAsZero)
{
    // NaN is first read as 0 and then limited, so it ends at 0.1 here, but stays 0 in the next
    // range, which contains 0.
    EXPECT_EQ(sonarith::ClampReading(kNaN, 0.1, 22000.0), 0.1);
    EXPECT_EQ(sonarith::ClampReading(kNaN, -360.0, 360.0), 0.0);
    EXPECT_EQ(sonarith::ClampReading(-kInf, 0.1, 22000.0), 0.1);
    EXPECT_EQ(sonarith::ClampReading(kInf, 0.1, 22000.0), 22000.0);
    EXPECT_EQ(sonarith::ClampReading(440.5, 0.1, 22000.0), 440.5);
}

TEST(WrapPeriod, BringsAnyValueIntoOnePeriod)
{
    // Within a few periods the result is that of repeated subtraction or addition.
    EXPECT_EQ(WrapPeriod(10226.757, 10000.0), 10226.757 - 10000.0);
    EXPECT_EQ(WrapPeriod(-15000.0, 10000.0), 5000.0);
    EXPECT_EQ(WrapPeriod(25000.0, 10000.0), 5000.0);
    // Adding one period to -1e-300 rounds to exactly 10000.0, which is already outside the range,
    // so the result has to be 0.
    EXPECT_EQ(WrapPeriod(-1e-300, 10000.0), 0.0);
    // At 1e20 neighbouring doubles lie further apart than a whole period, so only the range is
    // checked, not a phase. A NaN result would fail both comparisons.
    for (double value : {kNaN, kInf, -kInf, 1e300, -1e300, 1e20, 12345678.9}) {
        const double wrapped = WrapPeriod(value, 10000.0);
        EXPECT_GE(wrapped, 0.0) << value;
        EXPECT_LT(wrapped, 10000.0) << value;
    }
}

} // namespace
