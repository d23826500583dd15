#include "spectrum/SpectrumPeak.h"

#include "spectrum/SpectrumEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kBinWidth = 44100.0 / 512;

// The power of a Hann-windowed tone of this frequency through the engine at N 16384.
std::vector<double> TonePower(double hz)
{
    auto engine = std::make_unique<SpectrumEngine>();
    engine->settings.fftSize = 16384;
    engine->settings.numAvg = 1;
    engine->settings.windowType = kWindowHann;
    for (int i = 0; i < 16384; ++i)
        engine->ring.Append(MixedSample(std::lround(8000 * std::sin(2 * std::numbers::pi * hz * i / 44100))));
    ProcessSpectrumBlock(*engine);
    return {engine->state.power.begin(), engine->state.power.begin() + 16384};
}

TEST(SpectrumPeak, AHannWindowedToneReadsWithinATenthOfABin)
{
    for (double hz : {1000.0, 1001.3, 440.0, 12345.6}) {
        SCOPED_TRACE(hz);
        const std::vector<double> power = TonePower(hz);
        const std::optional<SpectrumPeak> peak = FindSpectrumPeak(power, {0, 20000});
        ASSERT_TRUE(peak);
        EXPECT_NEAR(peak->frequencyHz, hz, 0.1 * 44100 / 16384);
        EXPECT_EQ(peak->binPower, *std::max_element(power.begin(), power.begin() + 8192));
        EXPECT_NEAR(peak->offsetBins, hz / (44100.0 / 16384) - std::round(hz / (44100.0 / 16384)), 0.1);
    }
}

TEST(SpectrumPeak, OnlyBinsInsideTheRangeCount)
{
    std::vector<double> power(512);
    power[10] = 100; // 861 Hz, alone
    power[39] = 1;   // about 3489 Hz, between bins 40 and 41
    power[40] = 50;
    power[41] = 50;
    power[42] = 1;
    EXPECT_EQ(FindSpectrumPeak(power, {0, 20000})->frequencyHz, 10 * kBinWidth);
    EXPECT_EQ(FindSpectrumPeak(power, {1000, 20000})->frequencyHz, 40.5 * kBinWidth);
    EXPECT_FALSE(FindSpectrumPeak(power, {10.2 * kBinWidth, 10.8 * kBinWidth})); // no bin inside
    // Bin 10 is the strongest inside; its stronger neighbour outside pulls it half a bin at most.
    power[9] = 200;
    power[11] = 1;
    EXPECT_EQ(FindSpectrumPeak(power, {10 * kBinWidth, 20 * kBinWidth})->frequencyHz, 9.5 * kBinWidth);
}

TEST(SpectrumPeak, NoneWithoutPowerOrWithoutARange)
{
    const std::vector<double> silence(512);
    EXPECT_FALSE(FindSpectrumPeak(silence, {0, 20000}));
    EXPECT_FALSE(FindSpectrumPeak({}, {0, 20000}));
    std::vector<double> power(512, 1);
    for (const SpectrumFrequencyRange range : {SpectrumFrequencyRange{NAN, 100}, {0, NAN}, {-INFINITY, -1},
                                               {50000, INFINITY}})
        EXPECT_FALSE(FindSpectrumPeak(power, range)) << range.lowHz << " " << range.highHz;
    // The whole axis and more: every bin is inside, the first of equals is the peak.
    const std::optional<SpectrumPeak> peak = FindSpectrumPeak(power, {-INFINITY, INFINITY});
    ASSERT_TRUE(peak);
    EXPECT_EQ(peak->frequencyHz, 0);
}

} // namespace
