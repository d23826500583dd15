/*
 * Checks that every popup index and every requested size, including NaN and infinity, leads to one
 * of the twelve valid block lengths.
 */
#include "spectrum/SpectrumSizes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SpectrumSizes, PopupIndexOutsideTheTableTakesTheNearestEnd)
{
    EXPECT_EQ(SpectrumFftSizeAtIndex(0), 64);
    EXPECT_EQ(SpectrumFftSizeAtIndex(8), 16384);
    EXPECT_EQ(SpectrumFftSizeAtIndex(11), 131072);
    EXPECT_EQ(SpectrumFftSizeAtIndex(12), 131072);
    EXPECT_EQ(SpectrumFftSizeAtIndex(1'000'000), 131072);
    EXPECT_EQ(SpectrumFftSizeAtIndex(-1), 64);
}

// Rounding goes by ratio, not by distance: the border between 64 and 128 is 64 * sqrt(2), about
// 90.5, so 90 gives 64 and 91 gives 128. NaN takes the smallest size.
TEST(SpectrumSizes, BlockLengthIsAlwaysOneOfTheTwelve)
{
    const struct {
        double requested;
        std::int32_t length;
    } cases[] = {
        {64, 64},        {16384, 16384},  {131072, 131072},
        {0, 64},         {-3, 64},        {std::numeric_limits<double>::quiet_NaN(), 64},
        {90, 64},        {91, 128},       {20000, 16384},
        {1e12, 131072},  {std::numeric_limits<double>::infinity(), 131072},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpectrumBlockLength(c.requested), c.length) << c.requested;
    for (std::int32_t size : kSpectrumFftSizes)
        EXPECT_EQ(SpectrumBlockLength(size), size);
}

} // namespace
