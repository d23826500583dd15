#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "waterfall/WaterfallReadout.h"

namespace {

// Speedup 10 at N 8192 gives 53.833 columns a second: 100 columns are 1857.6 ms.
TEST(WaterfallReadout, ColumnsBecomeMillisecondsAtTheColumnRate)
{
    const TimeReadout time = ReadTime(100, 10, 8192);
    EXPECT_EQ(time.colRate, static_cast<float>(10 * (44100.0 / 8192)));
    EXPECT_EQ(time.ms, 100000.0f / time.colRate);
    EXPECT_EQ(ReadoutText(1234.9f, time.ms), "1234 Hz  1857.6 mSec");
    // Left of the mark the time is negative.
    EXPECT_EQ(ReadoutText(0, ReadTime(-50, 1, 1024).ms), "0 Hz  -1161 mSec");
}

// The bottom edge reads the range's start, the top edge its end; between them the steps are
// taken in 32-bit floats, which is why height 123 of 600 over 20000 Hz reads 4100 Hz and not
// the 4099.99 of exact arithmetic.
TEST(WaterfallReadout, HeightBecomesFrequencyInFloatSteps)
{
    struct Case {
        double startHz, endHz, height;
    } const cases[] = {{0, 20000, 512}, {0, 20000, 600}, {100, 5000, 1000}, {-500, 500, 250}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFrequency(0, c.startHz, c.endHz, c.height).hz, static_cast<float>(c.startHz)) << c.height;
        EXPECT_EQ(ReadFrequency(float(c.height), c.startHz, c.endHz, c.height).hz, static_cast<float>(c.endHz))
            << c.height;
    }
    const FrequencyReadout readout = ReadFrequency(123, 0, 20000, 600);
    EXPECT_EQ(readout.span, 20000.0f);
    EXPECT_EQ(readout.hzPerUnit, 20000.0f / 600.0f);
    EXPECT_EQ(readout.hz, 4100.0f);
    EXPECT_EQ(ReadoutText(readout.hz, 0), "4100 Hz  0 mSec");
}

// Before the first draw the view has no height: the readout is not a number and shows 0 Hz.
TEST(WaterfallReadout, NoHeightYetReadsZeroHertz)
{
    EXPECT_TRUE(std::isnan(ReadFrequency(0, 0, 20000, 0).hz));
    EXPECT_EQ(ReadoutText(ReadFrequency(0, 0, 20000, 0).hz, 1), "0 Hz  1 mSec");
}

TEST(WaterfallReadout, LevelLabelsTruncateTowardZero)
{
    struct Case {
        float db;
        const char* minText;
        const char* maxText;
    } const cases[] = {
        {-10.7f, "Min dB: -10", "Max dB: -10"},
        {50.9f, "Min dB: 50", "Max dB: 50"},
        {75, "Min dB: 75", "Max dB: 75"},
        {std::numeric_limits<float>::quiet_NaN(), "Min dB: 0", "Max dB: 0"},
        {1e30f, "Min dB: 2147483647", "Max dB: 2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinDbText(c.db), c.minText);
        EXPECT_EQ(MaxDbText(c.db), c.maxText);
    }
}

} // namespace
