#pragma once

#include <QLatin1String>

#include <cstdint>

#include "audio/InputChannels.h"

class Preferences;

// The waterfall window's preference keys, and the rules its stored values are loaded by.
// The input popup's and the gain slider's values are kept by the input panel.
namespace waterfallkeys {
inline constexpr QLatin1String kStartingFreq("waterfallStartingFreq");
inline constexpr QLatin1String kEndingFreq("waterfallEndingFreq");
inline constexpr QLatin1String kGain("waterfallGain");
inline constexpr QLatin1String kSpeedup("waterfallSpeedup");
inline constexpr QLatin1String kReceiverKHz("waterfallReceiverkHz");
inline constexpr QLatin1String kFftSizeLog2("fftSizeLog2");
inline constexpr QLatin1String kInputPopup("WATERFALL_inputPopup");
inline constexpr QLatin1String kInputVolume("soundInputVolume");
inline constexpr QLatin1String kFftSizePopup("WATERFALL_fftSizePopup");
inline constexpr QLatin1String kWindowPopup("WATERFALL_windowPopup");
inline constexpr QLatin1String kChannelPopup("WATERFALL_channelPopup");
inline constexpr QLatin1String kMaxDB("WATERFALL_maxDB");
inline constexpr QLatin1String kMinDB("WATERFALL_minDB");
inline constexpr QLatin1String kColorPlot("colorWaterfallPlot");
inline constexpr QLatin1String kWindowFrame("WATERFALL_WINDOW_FRAME");
} // namespace waterfallkeys

// The popups' item counts: transform sizes 2^6 ... 2^17 and the ten windows.
inline constexpr int kFftSizeItems = 12;
inline constexpr int kWindowItems = 10;

// The window's stored settings as it loads them, with their rules applied.
struct WaterfallStoredSettings {
    float startHz = 0;
    float endHz = 0;
    float gain = 0;
    std::int32_t speedup = 1;  // at least 1, and no more than the engine can use (below)
    float receiverKHz = 0;
    std::int32_t fftSizeLog2 = 7;  // 7 ... 17
    int fftSizeItem = 0;           // popup positions, within the popups
    int windowItem = 0;
    InputChannels channels = InputChannels::kLeftPlusRight;  // and the channel popup's item
    std::int32_t colorPlot = 0;
    double maxDB = 0;
    double minDB = 0;
};

// Reads the window's keys with the rules of its loading: a speedup below 1 is 1, a log2 size
// below 7 is 7; a range ending at 0 with a gain of 0 becomes 0 ... 5000 Hz, gain 1, speedup
// 1; two levels of 0 become 75 and 25. Beyond what the engine holds, the log2 size is 17 and
// the speedup the one the engine uses (no more than the size and the image width); stored
// popup positions beyond a popup select its nearest item, except the channel popup's, which
// selects "Left + Right".
WaterfallStoredSettings LoadWaterfallSettings(const Preferences& preferences);

// The speedup the engine uses with transforms of 2^fftSizeLog2 points: what the speedup field
// shows, so the field never claims more lines than the image gets.
std::int32_t SpeedupInForce(std::int32_t speedup, std::int32_t fftSizeLog2);
