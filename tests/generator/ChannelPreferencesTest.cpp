/*
 * Loads stored channel lists into a generator and checks what reaches its bank and rows. A list
 * whose channels are all blank counts as a first run, for which the loader returns true and fills
 * in default frequencies and levels. Otherwise it returns false and the stored values are taken
 * over within their limits, blank channels included.
 */
#include <limits>

#include <gtest/gtest.h>

#include "generator/ChannelPreferences.h"
#include "generator/Generator.h"

namespace {

TEST(ChannelPreferences, EmptyStoreIsAFirstRun)
{
    Generator generator;
    EXPECT_TRUE(LoadStoredChannels(generator, StoredChannelList{}));
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_EQ(generator.bank.freq[i], 1000.0 + 100.0 * i);
        EXPECT_EQ(generator.bank.volL[i], 1.0);
        EXPECT_EQ(generator.bank.volR[i], 1.0);
        EXPECT_EQ(generator.bank.genType[i], kWaveformSine);
        EXPECT_EQ(generator.bank.enabled[i], 0);
        EXPECT_EQ(generator.bank.phase[i], 0.0);
        EXPECT_EQ(generator.rows.freqValue[i], 1000.0 + 100.0 * i);
        EXPECT_EQ(generator.rows.enabledState[i], 0);
    }
}

// The defaults replace the frequencies and levels here, while the stored phase and on/off state
// survive.
TEST(ChannelPreferences, PhaseAndOnOffPlayNoPartInBlankness)
{
    StoredChannelList stored;
    for (auto& channel : stored) {
        channel.phase = 90.0f;
        channel.enabled = 1;
    }
    Generator generator;
    EXPECT_TRUE(LoadStoredChannels(generator, stored));
    EXPECT_EQ(generator.bank.freq[3], 1300.0);
    EXPECT_EQ(generator.bank.phase[3], 90.0);
    EXPECT_EQ(generator.bank.enabled[3], 1);
    EXPECT_EQ(generator.rows.phaseValue[3], 90.0);
    EXPECT_EQ(generator.rows.enabledState[3], 1);
}

TEST(ChannelPreferences, StoredValuesAreClampedOnLoading)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        StoredChannel stored;
        double freq, phase, volL, volR;
        int genType, enabled;
    };
    // Stored values are in the order frequency, phase, left and right level, waveform, on/off. Not
    // a number becomes 1 as a frequency and 0 as a phase. The low 32 bits of 2^40 are zero, so
    // narrowing before the clamp would give 0 instead of 7 and 1.
    const Case cases[] = {
        {{0.5f, 0, 1, 1, 0, 0}, 1.0, 0, 1, 1, 0, 0},
        {{30000, 400, -0.5f, 1.5f, 9, 5}, 22000, 360, 0, 1, 7, 1},
        {{440, -400, 0.25f, 0.75f, -2, -1}, 440, -360, 0.25, 0.75, 0, 0},
        {{nan, nan, 1, 1, 3, 1}, 1.0, 0, 1, 1, 3, 1},
        {{1000, 0, 1, 1, std::int64_t{1} << 40, std::int64_t{1} << 40}, 1000, 0, 1, 1, 7, 1},
    };
    for (const Case& c : cases) {
        StoredChannelList stored;
        // One channel that is not blank is enough to make the whole list no first run.
        stored[3] = c.stored;
        Generator generator;
        EXPECT_FALSE(LoadStoredChannels(generator, stored));
        const GeneratorBank& bank = generator.bank;
        EXPECT_EQ(bank.freq[3], c.freq);
        EXPECT_EQ(bank.phase[3], c.phase);
        EXPECT_EQ(bank.volL[3], c.volL);
        EXPECT_EQ(bank.volR[3], c.volR);
        EXPECT_EQ(bank.genType[3], c.genType);
        EXPECT_EQ(bank.enabled[3], c.enabled);
        // The other channels are blank but this is no first run: they load as stored, clamped.
        EXPECT_EQ(bank.freq[0], 1.0);
        EXPECT_EQ(bank.volL[0], 0.0);
    }
}

TEST(ChannelPreferences, NotANumberIsNotBlank)
{
    StoredChannel channel;
    EXPECT_TRUE(IsBlankChannel(channel));
    // Not a number compares unequal to 0, so it counts as content.
    channel.volR = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(IsBlankChannel(channel));
}

} // namespace
