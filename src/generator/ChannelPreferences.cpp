/*
 * Moves stored channel values into the generator's bank, forcing each into its range, and falls
 * back to the first-run values when every channel is blank.
 */
#include "generator/ChannelPreferences.h"

#include <algorithm>

#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "base/NumericConversions.h"

namespace {
constexpr double kMinStoredFreq = 1.0;
constexpr double kMaxStoredFreq = 22000.0;
constexpr double kMaxStoredPhase = 360.0;
constexpr double kMinLevel = 0.0;
constexpr double kMaxLevel = 1.0;
} // namespace

bool IsBlankChannel(const StoredChannel& channel)
{
    return channel.freq == 0.0f && channel.volL == 0.0f && channel.volR == 0.0f &&
           channel.genType == 0;
}

bool LoadStoredChannels(Generator& generator, const StoredChannelList& stored)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    GeneratorBank& bank = generator.bank;
    bool allBlank = true;
    for (int i = 0; i < kChannelCount; ++i) {
        const StoredChannel& channel = stored[i];
        // Judged on the values as read: clamping turns a frequency of 0 into 1, which would hide a
        // blank channel.
        allBlank = allBlank && IsBlankChannel(channel);
        bank.freq[i].store(sonarith::ClampReading(channel.freq, kMinStoredFreq, kMaxStoredFreq), relaxed);
        bank.phase[i].store(sonarith::ClampReading(channel.phase, -kMaxStoredPhase, kMaxStoredPhase),
                            relaxed);
        bank.volL[i].store(sonarith::ClampReading(channel.volL, kMinLevel, kMaxLevel), relaxed);
        bank.volR[i].store(sonarith::ClampReading(channel.volR, kMinLevel, kMaxLevel), relaxed);
        // Clamped while still 64 bits wide: 4294967296 becomes the highest waveform, where
        // narrowing first could wrap it to 0.
        bank.genType[i].store(static_cast<WaveformType>(std::clamp<std::int64_t>(
                                  channel.genType, kWaveformSine, kWaveformOff)),
                              relaxed);
        bank.enabled[i].store(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(channel.enabled, 0, 1)), relaxed);
    }
    // Runs after the loop because it overwrites the loaded values but keeps the phase and on/off
    // just stored. A blank channel among used ones stays at 1 Hz and level 0.
    if (allBlank)
        ApplyFirstRunChannels(generator);
    return allBlank;
}
