/*
 * Moves the generator's channel settings between the preferences and the running generator.
 * Reading yields the raw stored values; loading limits each one to its range and stores it in the
 * generator's atomics. If every channel turns out blank, the first-run channels are applied on
 * top. Writing uses the same keys as reading, so a field added to one must be added to the other.
 */
#include "generator/ChannelPreferences.h"

#include <algorithm>

#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "base/NumericConversions.h"
#include "ui/Preferences.h"

namespace {
constexpr double kMinStoredFreq = 1.0;
constexpr double kMaxStoredFreq = 22000.0;
constexpr double kMaxStoredPhase = 360.0;
constexpr double kMinLevel = 0.0;
constexpr double kMaxLevel = 1.0;

// The name followed directly by the channel's index, counted from 0. Changing this form would
// orphan the settings already stored.
QString ChannelKey(const char* name, int channel)
{
    return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(channel);
}

} // namespace

StoredChannelList ReadChannelKeys(const Preferences& preferences)
{
    using namespace channelkeys;
    StoredChannelList stored;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        StoredChannel& entry = stored[channel];
        entry.freq = preferences.floatForKey(ChannelKey(kFreq, channel));
        entry.phase = preferences.floatForKey(ChannelKey(kPhase, channel));
        entry.volL = preferences.floatForKey(ChannelKey(kVolL, channel));
        entry.volR = preferences.floatForKey(ChannelKey(kVolR, channel));
        entry.genType = preferences.integerForKey(ChannelKey(kGenType, channel));
        entry.enabled = preferences.integerForKey(ChannelKey(kEnabled, channel));
    }
    return stored;
}

void WriteChannelKeys(Preferences& preferences, const ChannelSettingsList& channels)
{
    using namespace channelkeys;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const ChannelSettings& settings = channels[channel];
        preferences.setFloat(ChannelKey(kFreq, channel), StoredFloat(settings.freq));
        preferences.setFloat(ChannelKey(kPhase, channel), StoredFloat(settings.phase));
        preferences.setFloat(ChannelKey(kVolL, channel), StoredFloat(settings.volL));
        preferences.setFloat(ChannelKey(kVolR, channel), StoredFloat(settings.volR));
        preferences.setInteger(ChannelKey(kGenType, channel), settings.genType);
        preferences.setInteger(ChannelKey(kEnabled, channel), settings.enabled);
    }
}

// Phase and the enabled flag do not count, so a channel with only those set is still blank.
bool IsBlankChannel(const StoredChannel& channel)
{
    return channel.freq == 0.0f && channel.volL == 0.0f && channel.volR == 0.0f &&
           channel.genType == 0;
}

// Returns true when every channel was blank and the first-run channels were applied.
bool LoadStoredChannels(Generator& generator, const StoredChannelList& stored)
{
    // Relaxed order makes each value whole on its own but promises nothing between them: a
    // concurrent reader may see a channel's new frequency with its old level.
    constexpr auto relaxed = std::memory_order_relaxed;
    GeneratorBank& bank = generator.bank;
    bool allBlank = true;
    for (int i = 0; i < kChannelCount; ++i) {
        const StoredChannel& channel = stored[i];
        // Judged on the raw values, because limiting raises a stored frequency of 0 to the 1 Hz
        // minimum and the channel would no longer look blank.
        allBlank = allBlank && IsBlankChannel(channel);
        bank.freq[i].store(sonarith::ClampReading(channel.freq, kMinStoredFreq, kMaxStoredFreq), relaxed);
        bank.phase[i].store(sonarith::ClampReading(channel.phase, -kMaxStoredPhase, kMaxStoredPhase),
                            relaxed);
        bank.volL[i].store(sonarith::ClampReading(channel.volL, kMinLevel, kMaxLevel), relaxed);
        bank.volR[i].store(sonarith::ClampReading(channel.volR, kMinLevel, kMaxLevel), relaxed);
        // Limited while still 64 bits wide, then narrowed. Narrowing first could wrap a large
        // stored number into a valid but unrelated type.
        bank.genType[i].store(static_cast<WaveformType>(std::clamp<std::int64_t>(
                                  channel.genType, kWaveformSine, kWaveformOff)),
                              relaxed);
        // Any stored number becomes 0 or 1: -3 gives 0 and 7 gives 1.
        bank.enabled[i].store(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(channel.enabled, 0, 1)), relaxed);
    }
    // Must follow the loop, whose stores would otherwise overwrite the first-run channels.
    if (allBlank)
        ApplyFirstRunChannels(generator);
    return allBlank;
}
