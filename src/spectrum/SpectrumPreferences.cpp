/*
 * Loads the spectrum window's stored values in two steps: one copies the raw numbers out of the
 * preferences, the other turns them into values the controls and the analyser can use. The second
 * step needs only the struct, so it can run without a store. Numbers are limited while still in
 * their wide type and narrowed afterwards.
 */
#include "spectrum/SpectrumPreferences.h"

#include "base/NumericConversions.h"
#include "spectrum/SpectrumFirstRun.h"
#include "spectrum/SpectrumSizes.h"
#include "ui/Preferences.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kEndFreqForZero = 5000;
// These limits are long long like the stored number, because std::clamp needs all its arguments to
// have one type.
constexpr long long kLeastNumAvg = 1;
constexpr long long kMostNumAvg = 100;
constexpr float kBrightest = 1000;
constexpr double kLabelGreyPerBrightness = 0.001;

// Saturates where a plain cast would wrap: 4294967299 gives 2147483647, not 3.
std::int32_t ClampToInt32(long long value)
{
    return std::int32_t(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

StoredSpectrumKeys ReadSpectrumKeys(const Preferences& preferences)
{
    using namespace spectrumkeys;
    StoredSpectrumKeys stored;
    stored.startFreq = preferences.floatForKey(QLatin1String(kStartFreq));
    stored.endFreq = preferences.floatForKey(QLatin1String(kEndFreq));
    stored.fillCheckbox = preferences.integerForKey(QLatin1String(kFillCheckbox));
    stored.logCheckbox = preferences.integerForKey(QLatin1String(kLogCheckbox));
    stored.gridCheckbox = preferences.integerForKey(QLatin1String(kGridCheckbox));
    stored.dbfsCheckbox = preferences.integerForKey(QLatin1String(kDbfsCheckbox));
    stored.numAvg = preferences.integerForKey(QLatin1String(kNumAvg));
    stored.gridBrightness = preferences.floatForKey(QLatin1String(kGridBrightness));
    stored.fftSizePopup = preferences.integerForKey(QLatin1String(kFftSizePopup));
    stored.windowPopup = preferences.integerForKey(QLatin1String(kWindowPopup));
    stored.channelPopup = preferences.integerForKey(QLatin1String(kChannelPopup));
    return stored;
}

LoadedSpectrumKeys ApplySpectrumLoadRules(const StoredSpectrumKeys& stored)
{
    LoadedSpectrumKeys loaded;
    loaded.startHz = sonarith::StoredOrFirstRun(stored.startFreq, kFirstRunSpectrumStartHz);
    const float endFreq = sonarith::StoredOrFirstRun(stored.endFreq, kFirstRunSpectrumEndHz);
    loaded.endHz = endFreq == 0 ? kEndFreqForZero : endFreq;
    // Limited before the cast, so 4294967301 loads as 100 instead of wrapping to 5.
    loaded.numAvg = std::int32_t(std::clamp(stored.numAvg, kLeastNumAvg, kMostNumAvg));
    loaded.fillMode = stored.fillCheckbox != 0;
    loaded.logMode = stored.logCheckbox != 0;
    loaded.gridMode = stored.gridCheckbox != 0;
    loaded.dbfsScale = stored.dbfsCheckbox != 0;

    // NaN fails both comparisons and so ends up as kBrightest too.
    const float brightness =
        stored.gridBrightness > 0 && stored.gridBrightness <= kBrightest ? stored.gridBrightness : kBrightest;
    // The cast drops the fraction, while the grey below uses the full value: 250.7 sets the slider
    // to 250 and the grey to about 0.2507.
    loaded.gridSlider = int(brightness);
    loaded.gridBrightness = brightness;
    loaded.labelGrey = float(brightness * kLabelGreyPerBrightness);

    const long long lastSize = std::ssize(kSpectrumFftSizes) - 1;
    loaded.fftSizeItem = int(std::clamp(stored.fftSizePopup, 0LL, lastSize));
    loaded.fftSize = SpectrumFftSizeAtIndex(stored.fftSizePopup);

    // An unlisted number is kept as the type, and saturating stops a huge one from wrapping onto a
    // listed window while the popup shows Rectangular.
    loaded.windowType = ClampToInt32(stored.windowPopup);
    const long long lastWindow = std::ssize(kWindowTitles) - 1;
    // Compared as long long before narrowing, so only an index that names a title reaches the
    // cast.
    loaded.windowItem = stored.windowPopup >= 0 && stored.windowPopup <= lastWindow ? int(stored.windowPopup)
                                                                                   : int(kWindowRectangular);
    loaded.channels = StoredInputChannels(stored.channelPopup);
    return loaded;
}
