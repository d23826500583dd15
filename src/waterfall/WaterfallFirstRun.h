#pragma once

#include <cstdint>

#include "dsp/WindowFunctions.h"
#include "waterfall/WaterfallSettings.h"

// The waterfall window's values: those written for it on a first run, which are also the
// command-line tool's waterfall defaults, and those its load rules put in place of stored ones.

inline constexpr double kFirstRunWaterfallStartHz = 0.0;
inline constexpr double kFirstRunWaterfallEndHz = 20000.0;
inline constexpr double kFirstRunWaterfallGain = 10.0;
inline constexpr std::int32_t kFirstRunWaterfallSpeedup = 10;
inline constexpr double kFirstRunWaterfallReceiverKHz = 0.0;
inline constexpr std::int32_t kFirstRunWaterfallFftSizeLog2 = 13;
inline constexpr std::int32_t kFirstRunWaterfallInputIndex = 0;
// The FFT size popup's item i is 2^(i + 6): the first run's popup shows the first run's size.
inline constexpr std::int32_t kFirstRunWaterfallFftSizeIndex = kFirstRunWaterfallFftSizeLog2 - kMinWaterfallFftLog2;
inline constexpr WindowType kFirstRunWaterfallWindow = kWindowRectangular;
inline constexpr double kFirstRunWaterfallInputVolume = 700.0;

// Loading: a speedup below kWaterfallLeastSpeedup becomes it, an FFT size log2 below
// kWaterfallLeastLoadedFftLog2 becomes it; when the end frequency and the gain are both 0 (as
// when neither is stored) they become kWaterfallEndHzForUnset and kWaterfallGainForUnset and
// the speedup kWaterfallSpeedupForUnset; when both level limits are 0 (never stored, as on a
// first run) they become kWaterfallMaxDBForUnset and kWaterfallMinDBForUnset.
inline constexpr std::int32_t kWaterfallLeastSpeedup = 1;
inline constexpr std::int32_t kWaterfallLeastLoadedFftLog2 = 7;
inline constexpr double kWaterfallEndHzForUnset = 5000.0;
inline constexpr double kWaterfallGainForUnset = 1.0;
inline constexpr std::int32_t kWaterfallSpeedupForUnset = 1;
inline constexpr float kWaterfallMaxDBForUnset = 75;
inline constexpr float kWaterfallMinDBForUnset = 25;
