/*
 * Checks the periodic oscillators by the samples they add and by the accumulator they leave for
 * the next call. The accumulator is advanced before a sample is formed, so even the first frame is
 * one step on from the stored phase. Sine, Square and Pulse count in a period of 10000 units, and
 * the first two look their position up in the sine table. Sawtooth and Triangle instead use an
 * accumulator in sample units, and Triangle also keeps its direction in a separate flag. Range
 * correction differs between the two groups, which the tests with extreme accumulators and empty
 * buffers pin down.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "generator/PeriodicSynthesis.h"
#include "generator/SineTable.h"

namespace {

const SineTable& Table()
{
    // The table is built on first use and then shared read-only by the tests.
    static const SineTable table = [] {
        SineTable t;
        BuildSineTable(t);
        return t;
    }();
    return table;
}

// The left samples of a buffer (the right ones equal them at equal levels).
std::vector<int> Lefts(const std::vector<std::int16_t>& samples)
{
    std::vector<int> lefts;
    for (std::size_t i = 0; i < samples.size(); i += 2)
        lefts.push_back(samples[i]);
    return lefts;
}

std::vector<int> Head(const std::vector<int>& values, std::size_t count)
{
    // The count must not exceed the number of values, as nothing here checks it.
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(SineTable, HoldsOnePeriodOfFullScale)
{
    EXPECT_EQ(Table()[0], 0.0);
    EXPECT_NEAR(Table()[2500], 32767.0, 1e-8);
    // The entry at half a period is slightly negative, not zero. Sine truncates it to 0, but its
    // sign makes Square count it as low.
    EXPECT_LT(Table()[5000], 0.0);
    EXPECT_GT(Table()[5000], -0.002);
    // At 1000 Hz and 44100 frames per second a step is 10000 × 1000 / 44100 = 226.757 entries. The
    // fraction is dropped for the lookup, so this entry is the first sample of the 1000 Hz sine.
    EXPECT_EQ(static_cast<int>(Table()[226]), 4637);
}

enum class Wave { Sine, Square, Pulse, Sawtooth, Triangle };

struct FirstFrames {
    const char* name;
    Wave wave;
    double freq;
    std::vector<int> expectedLefts; // from the first frame on, level 1, fresh accumulator
};

class PeriodicFirstFrames : public testing::TestWithParam<FirstFrames> {};

TEST_P(PeriodicFirstFrames, MatchTheWaveformToTheLastBit)
{
    const FirstFrames& c = GetParam();
    // A hundred frames are enough for the longest expected list, the 89 frames of Pulse.
    std::vector<std::int16_t> samples(2 * 100, 0);
    double acc = 0.0;
    // Only Triangle uses this flag; 0 means that the wave starts by falling.
    std::int32_t rising = 0;
    const int count = static_cast<int>(samples.size());
    switch (c.wave) {
    case Wave::Sine: AddSine(samples.data(), count, acc, c.freq, 1.0, 1.0, 0.0, Table()); break;
    case Wave::Square: AddSquare(samples.data(), count, acc, c.freq, 1.0, 1.0, 0.0, Table()); break;
    case Wave::Pulse: AddPulse(samples.data(), count, acc, c.freq, 1.0, 1.0, 0.0); break;
    case Wave::Sawtooth: AddSawtooth(samples.data(), count, acc, c.freq, 1.0, 1.0, 0.0); break;
    case Wave::Triangle:
        AddTriangle(samples.data(), count, acc, rising, c.freq, 1.0, 1.0, 0.0);
        break;
    }
    // With equal levels both sides must agree, which is why the cases list left samples only.
    for (std::size_t i = 0; i < samples.size(); i += 2)
        ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << i / 2;
    EXPECT_EQ(Head(Lefts(samples), c.expectedLefts.size()), c.expectedLefts);
}

// The parentheses matter: braces would make a list of the two numbers instead of count copies of
// value.
std::vector<int> Repeat(int value, int count) { return std::vector<int>(count, value); }

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Waveforms, PeriodicFirstFrames,
    testing::Values(
        FirstFrames{"Sine1000", Wave::Sine, 1000.0, {4637, 9200}},
        FirstFrames{"Sine11025", Wave::Sine, 11025.0, {32766, 0, -32766, 0, 32766, 0, -32766}},
        // 22 frames high, 22 low; entries 5000 and 0 count as low.
        FirstFrames{"Square1000", Wave::Square, 1000.0,
                    Concat({Repeat(32767, 22), Repeat(-32767, 22), {32767}})},
        FirstFrames{"Square11025", Wave::Square, 11025.0, {32767, -32767, -32767, -32767, 32767}},
        // One negative frame where the accumulator wraps: after 44 frames, then after 43.
        FirstFrames{"Pulse1000", Wave::Pulse, 1000.0,
                    Concat({Repeat(32767, 44), {-32767}, Repeat(32767, 43), {-32767}})},
        FirstFrames{"Sawtooth1000", Wave::Sawtooth, 1000.0,
                    {-1486, -2972, -4458, -5944, -7430, -8916, -10402, -11888, -13374, -14860,
                     -16346, -17832, -19318, -20804, -22290, -23776, -25262, -26748, -28234,
                     -29720, -31206, -32692, 31355, 29869}},
        FirstFrames{"Triangle1000", Wave::Triangle, 1000.0,
                    {-2972, -5944, -8916, -11888, -14860, -17832, -20804, -23776, -26748,
                     -29720, -32692, -29869, -26897}}),
    [](const testing::TestParamInfo<FirstFrames>& info) { return info.param.name; });

TEST(PeriodicSynthesis, LevelsScaleEachSideSeparately)
{
    std::vector<std::int16_t> samples(4, 0);
    double acc = 0.0;
    // The count of 4 is in samples, so only two frames are added.
    AddSine(samples.data(), 4, acc, 1000.0, 0.5, 0.25, 0.0, Table());
    // 4637.29… × 0.5 and × 0.25, truncated; second frame reads entry 453 (9200.…).
    EXPECT_EQ(samples, (std::vector<std::int16_t>{2318, 1159, 4600, 2300}));
}

TEST(PeriodicSynthesis, PhaseOffsetShiftsTheWaveButNotTheStoredAccumulator)
{
    std::vector<std::int16_t> shifted(2 * 10, 0);
    std::vector<std::int16_t> plain(2 * 10, 0);
    double shiftedAcc = 0.0;
    double plainAcc = 0.0;
    AddSine(shifted.data(), 20, shiftedAcc, 1000.0, 1.0, 1.0, 90.0, Table());
    AddSine(plain.data(), 20, plainAcc, 1000.0, 1.0, 1.0, 0.0, Table());
    // An offset of 90 degrees is a quarter period, 2500 entries, on top of the first step to entry
    // 226.
    EXPECT_EQ(shifted[0], static_cast<std::int16_t>(Table()[2726]));
    // Equal but for the rounding of adding and removing the offset.
    EXPECT_DOUBLE_EQ(shiftedAcc, plainAcc);
}

TEST(PeriodicSynthesis, TableOscillatorsBringAStoredAccumulatorIntoRangeByWholePeriods)
{
    // A Sawtooth leaves accumulators outside the table; -15000 and 25000 both act as 5000.
    for (double stored : {-15000.0, 25000.0}) {
        std::vector<std::int16_t> samples(2, 0);
        double acc = stored;
        AddSine(samples.data(), 2, acc, 1000.0, 1.0, 1.0, 0.0, Table());
        // Two periods are added to -15000 or taken from 25000 to reach 5000, and the first step of
        // 226.757 then leads to entry 5226.
        EXPECT_EQ(samples[0], static_cast<std::int16_t>(Table()[5226])) << stored;
    }
}

TEST(PeriodicSynthesis, FrequenciesBeyondTheRenderCyclesClampNeverReadOutsideTheTable)
{
    // The render cycle clamps to 0.1 … 22000 Hz; a direct caller may pass anything.
    for (double freq : {60000.0, -500.0, 1e12}) {
        std::vector<std::int16_t> samples(2 * 1000, 0);
        double acc = 0.0;
        // At 60000 Hz one step is 13605 entries, more than a whole period, and at -500 Hz the
        // phase runs backwards, so one plain subtraction per frame would not keep the index valid.
        AddSine(samples.data(), static_cast<int>(samples.size()), acc, freq, 1.0, 1.0, 0.0,
                Table());
        // Square goes on from the accumulator that Sine left, so that value must be usable as
        // well.
        AddSquare(samples.data(), static_cast<int>(samples.size()), acc, freq, 1.0, 1.0, 0.0,
                  Table());
        EXPECT_GE(acc, 0.0) << freq;
        EXPECT_LT(acc, 10000.0) << freq;
    }
}

TEST(PeriodicSynthesis, RampsFarOutsideTheirRangeSaturateTheSumAtLevelOne)
{
    // Accumulators left far outside ±32767 (a level cannot show it: here it is 1) take
    // sums beyond the 32-bit range; they saturate at 2^31 - 1, whose low 16 bits are -1.
    std::vector<std::int16_t> sawtooth(2 * 4, 0);
    // Sawtooth adds its accumulator with the sign reversed, so -3e9 gives a sum near +3e9;
    // Triangle adds it unchanged and therefore starts from +3e9 below. Both aim at the upper limit
    // on purpose of the check: the low 16 bits of -2^31 are 0, which would look like an untouched
    // buffer.
    double sawtoothAcc = -3e9;
    AddSawtooth(sawtooth.data(), 8, sawtoothAcc, 1000.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(sawtooth, std::vector<std::int16_t>(8, -1));

    std::vector<std::int16_t> triangle(2 * 4, 0);
    double triangleAcc = 3e9;
    std::int32_t rising = 0;
    AddTriangle(triangle.data(), 8, triangleAcc, rising, 1000.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(triangle, std::vector<std::int16_t>(8, -1));
}

TEST(PeriodicSynthesis, EmptyBufferStillStoresTheAccumulator)
{
    double tableAcc = -3.0;
    AddSquare(nullptr, 0, tableAcc, 1000.0, 1.0, 1.0, 45.0, Table());
    // Even without a frame the stored value is wrapped, -3 + 10000 = 9997, and the offset of 45
    // degrees leaves no trace in it. The null buffer is allowed because the count is 0.
    EXPECT_EQ(tableAcc, 9997.0);
    double rampAcc = 40000.0;
    AddSawtooth(nullptr, 0, rampAcc, 1000.0, 1.0, 1.0, 0.0);
    // The ramps correct their range only while producing frames, so with none the accumulator
    // stays at 40000.
    EXPECT_EQ(rampAcc, 40000.0);
    std::int32_t rising = 1;
    double triangleAcc = -40000.0;
    AddTriangle(nullptr, 0, triangleAcc, rising, 1000.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(triangleAcc, -40000.0);
    // The accumulator is already past the lower limit, yet the direction must not change without a
    // frame.
    EXPECT_EQ(rising, 1);
}

TEST(PeriodicSynthesis, TriangleTakesOneSecondPerPeriodAtOneHertz)
{
    std::vector<std::int16_t> samples(2 * 44100, 0);
    double acc = 0.0;
    std::int32_t rising = 0;
    AddTriangle(samples.data(), static_cast<int>(samples.size()), acc, rising, 1.0, 1.0, 1.0, 0.0);
    // A quarter period down, a half up, a quarter down again: back at 0, falling.
    EXPECT_EQ(rising, 0);
    // The tolerance allows for the rounding gathered over 44100 additions.
    EXPECT_NEAR(acc, 0.0, 1e-6);
    // Index 11024 is the 11025th frame, a quarter of a second. The ramp arrives there just short
    // of -32767, so truncation gives -32766; the upper peak follows half a period later, at index
    // 33074.
    EXPECT_EQ(samples[2 * 11024], -32766);
    EXPECT_EQ(samples[2 * 33074], 32766);
}

} // namespace
