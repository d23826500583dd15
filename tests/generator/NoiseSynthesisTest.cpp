/*
 * Pins noise output to exact numbers at three levels: the raw random sequence, the samples
 * AddNoise makes from it, and whole buffers rendered from a Generator. The twister and the pink
 * filter carry state from call to call, so the fixed values hold only for freshly constructed
 * ones. Where no values are listed, a second twister serves as reference and is advanced by hand
 * through the same draws in the same order. Comparing the next number of both afterwards shows
 * that the code under test took exactly as many draws as expected.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "generator/MersenneTwister.h"
#include "generator/NoiseSynthesis.h"

namespace {

TEST(MersenneTwister, FirstOutputsOfAFreshGenerator)
{
    MersenneTwister twister;
    const std::vector<std::uint32_t> expected{3510405877u, 4290933890u, 2191955339u, 564929546u};
    std::vector<std::uint32_t> drawn;
    for (std::size_t i = 0; i < expected.size(); ++i)
        drawn.push_back(NextRandom(twister));
    EXPECT_EQ(drawn, expected);
}

TEST(MersenneTwister, RunsOnAcrossRefills)
{
    MersenneTwister a;
    MersenneTwister b;
    // The count goes through three full sets of words and five draws into a fourth, so state that
    // was itself produced by a refill is refilled again.
    for (int i = 0; i < 3 * kTwisterWords + 5; ++i)
        ASSERT_EQ(NextRandom(a), NextRandom(b));
}

struct NoiseFrames {
    const char* name;
    int kind;
    std::vector<std::int16_t> expected; // interleaved, first frames, level 1
};

class FirstNoiseFrames : public testing::TestWithParam<NoiseFrames> {};

TEST_P(FirstNoiseFrames, MatchToTheLastBit)
{
    const NoiseFrames& c = GetParam();
    MersenneTwister twister;
    PinkFilter filter;
    // The buffer length follows the expected list, and the count passed to AddNoise is in samples,
    // two per frame: four values test two frames.
    std::vector<std::int16_t> samples(c.expected.size(), 0);
    AddNoise(samples.data(), static_cast<int>(samples.size()), c.kind, 1.0, 1.0, twister, filter);
    EXPECT_EQ(samples, c.expected);
}

// The White values are the first raw draws modulo 32768, left before right: 3510405877 leaves 2805
// and 4290933890 leaves 29826. Pink puts one value on both sides of a frame, so its eight values
// are four frames. The name becomes part of the test name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FirstNoiseFrames,
    testing::Values(NoiseFrames{"White", kNoiseWhite, {2805, 29826, 5515, 9226}},
                    NoiseFrames{"OtherKindsAreWhite", 7, {2805, 29826, 5515, 9226}},
                    NoiseFrames{"Pink", kNoisePink,
                                {778, 778, -347, -347, 1379, 1379, -5704, -5704}}),
    [](const testing::TestParamInfo<NoiseFrames>& info) { return info.param.name; });

TEST(NoiseSynthesis, WhiteFrameAcrossARefillTakesItsDrawsInOrder)
{
    // One word left before a refill: the frame's left draw is the last of these words, its
    // right draw the first of the next.
    MersenneTwister twister;
    MersenneTwister reference;
    for (int i = 0; i < kTwisterWords - 1; ++i) {
        NextRandom(twister);
        NextRandom(reference);
    }
    PinkFilter filter;
    std::vector<std::int16_t> samples(2 * 3, 0);
    AddNoise(samples.data(), static_cast<int>(samples.size()), kNoiseWhite, 1.0, 0.5, twister,
             filter);
    std::vector<std::int16_t> expected;
    for (int frame = 0; frame < 3; ++frame) {
        // The left draw must come first, hence two separate statements. The right side is scaled
        // and then truncated by the cast: a remainder of 5515 would become 2757.5 and be stored as
        // 2757.
        expected.push_back(static_cast<std::int16_t>(NextRandom(reference) % 32768));
        expected.push_back(static_cast<std::int16_t>((NextRandom(reference) % 32768) * 0.5));
    }
    EXPECT_EQ(samples, expected);
    // Equal samples alone would not reveal surplus draws; this shows that exactly six were used.
    EXPECT_EQ(NextRandom(twister), NextRandom(reference));
}

TEST(NoiseSynthesis, WhiteAloneLeavesTheGeneratorBetweenMinusFullScaleAndZero)
{
    Generator generator;
    RenderHarness harness;
    SetChannel(generator, 0, kWaveformWhite, 1000.0, 1.0);
    for (int buffer = 0; buffer < 3; ++buffer) {
        const auto samples = harness.Render(generator);
        // White contributes remainders from 0 to 32767, and the rendered buffer is expected to
        // mirror that range below zero. This is why the lower bound is -32767 and not -32768.
        EXPECT_GE(*std::min_element(samples.begin(), samples.end()), -32767);
        EXPECT_LE(*std::max_element(samples.begin(), samples.end()), 0);
    }
}

TEST(NoiseSynthesis, PinkBeyondFullScaleIsLimitedToPlusOrMinus32767)
{
    MersenneTwister twister;
    PinkFilter filter;
    std::vector<std::int16_t> samples(2 * 5000, 0);
    // A level far above 1 (a settings file is not validated) drives most frames to the limit.
    AddNoise(samples.data(), static_cast<int>(samples.size()), kNoisePink, 1000.0, -1000.0,
             twister, filter);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 32767);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -32767);
    // Opposite levels must give exactly opposite sides, which holds at the limits only because
    // they are symmetric. A lower limit of -32768 would pair with 32767 and fail here.
    for (std::size_t i = 0; i < samples.size(); i += 2)
        ASSERT_EQ(samples[i], -samples[i + 1]) << "frame " << i / 2;
}

TEST(NoiseSynthesis, ChannelsDrawInChannelOrderFromOneSequence)
{
    // White draws two numbers per frame and Pink one: 15000 per buffer of 5000 frames.
    Generator generator;
    RenderHarness harness;
    SetChannel(generator, 2, kWaveformWhite, 1000.0, 1.0);
    SetChannel(generator, 7, kWaveformPink, 1000.0, 1.0);
    const auto rendered = harness.Render(generator);
    const std::vector<std::int16_t> first(rendered.begin(), rendered.end());
    MersenneTwister reference;
    for (int i = 0; i < 15000; ++i)
        NextRandom(reference);
    // This checks only the total number of draws. Their order is covered by the swap below, where
    // Pink in channel 2 draws before White in channel 7.
    EXPECT_EQ(NextRandom(generator.twister), NextRandom(reference));

    // Swapping the two rows gives each channel other numbers.
    Generator swapped;
    RenderHarness swappedHarness;
    SetChannel(swapped, 2, kWaveformPink, 1000.0, 1.0);
    SetChannel(swapped, 7, kWaveformWhite, 1000.0, 1.0);
    const auto second = swappedHarness.Render(swapped);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), second.begin()));
}

} // namespace
