/*
 * Loads the window's stored values into one struct and writes nothing back. Integers are clamped
 * to their ranges, and two pairs of zeros, end frequency with gain and the two levels, stand for
 * settings not yet made and get fresh values. The speedup is settled only after the transform size
 * it depends on.
 */
#include "waterfall/WaterfallPreferences.h"

#include <algorithm>
#include <limits>

#include "base/NumericConversions.h"
#include "ui/Preferences.h"
#include "waterfall/WaterfallFirstRun.h"
#include "waterfall/WaterfallSettings.h"

namespace {

constexpr std::int32_t kLowestLoadedFftLog2 = 7;
constexpr float kFreshEndHz = 5000;
constexpr float kFreshGain = 1;
constexpr double kFreshMaxDB = 75;
constexpr double kFreshMinDB = 25;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

std::int32_t StoredInt32(long long stored, std::int32_t low, std::int32_t high)
{
    // Clamping happens in the wide type, before narrowing, so a stored 5000000000 becomes `high`
    // instead of wrapping round.
    return static_cast<std::int32_t>(std::clamp<long long>(stored, low, high));
}

} // namespace

std::int32_t SpeedupInForce(std::int32_t speedup, std::int32_t fftSizeLog2)
{
    // The size goes through the same function the input callback uses, so both work from one
    // transform length.
    return EffectiveSpeedup(speedup, std::int64_t{1} << EffectiveFftSizeLog2(fftSizeLog2));
}

WaterfallStoredSettings LoadWaterfallSettings(const Preferences& preferences)
{
    using namespace waterfallkeys;
    WaterfallStoredSettings stored;
    using sonarith::StoredOrFirstRun;
    stored.startHz = StoredOrFirstRun(preferences.floatForKey(kStartingFreq), kFirstRunWaterfallStartHz);
    stored.endHz = StoredOrFirstRun(preferences.floatForKey(kEndingFreq), kFirstRunWaterfallEndHz);
    stored.gain = StoredOrFirstRun(preferences.floatForKey(kGain), kFirstRunWaterfallGain);
    stored.speedup = StoredInt32(preferences.integerForKey(kSpeedup), 1, kInt32Max);
    stored.receiverKHz = StoredOrFirstRun(preferences.floatForKey(kReceiverKHz), kFirstRunWaterfallReceiverKHz);
    stored.fftSizeLog2 = StoredInt32(preferences.integerForKey(kFftSizeLog2), kLowestLoadedFftLog2,
                                     kMaxWaterfallFftLog2);
    // Both must be zero: an end of 0 with a gain of 1 is kept as stored.
    if (stored.endHz == 0 && stored.gain == 0) {
        stored.endHz = kFreshEndHz;
        stored.gain = kFreshGain;
        stored.speedup = 1;
    }
    // This must follow the block above, which may have reset the speedup to 1.
    stored.speedup = SpeedupInForce(stored.speedup, stored.fftSizeLog2);
    stored.colorPlot = StoredInt32(preferences.integerForKey(kColorPlot), kInt32Min, kInt32Max);
    // Positions count from 0, so with 12 items a stored 40 selects 11 and a negative one selects
    // 0.
    stored.fftSizeItem = StoredInt32(preferences.integerForKey(kFftSizePopup), 0, kFftSizeItems - 1);
    stored.windowItem = StoredInt32(preferences.integerForKey(kWindowPopup), 0, kWindowItems - 1);
    stored.channels = StoredInputChannels(preferences.integerForKey(kChannelPopup));
    stored.maxDB = preferences.doubleForKey(kMaxDB);
    stored.minDB = preferences.doubleForKey(kMinDB);
    // A single zero is a valid level: 0 and 60 stay as they are.
    if (stored.maxDB == 0 && stored.minDB == 0) {
        stored.maxDB = kFreshMaxDB;
        stored.minDB = kFreshMinDB;
    }
    return stored;
}
