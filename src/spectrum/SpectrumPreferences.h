#pragma once

#include <cstdint>

#include "audio/InputChannels.h"
#include "dsp/WindowFunctions.h"

class Preferences;

// The spectrum window's keys. The input device (kInputPopup, shared with the scope window)
// and the gain slider (kInputVolume) are loaded and saved by the input panel.
namespace spectrumkeys {
inline constexpr const char* kStartFreq = "spectrumStartFreq";
inline constexpr const char* kEndFreq = "spectrumEndFreq";
inline constexpr const char* kNumAvg = "spectrumNumAvg";
inline constexpr const char* kFillCheckbox = "spectrumFillCheckbox";
inline constexpr const char* kLogCheckbox = "spectrumLogCheckbox";
inline constexpr const char* kGridCheckbox = "spectrumGridCheckbox";
inline constexpr const char* kDbfsCheckbox = "SPECTRUM_dbfsScale";
inline constexpr const char* kGridBrightness = "gridBrightness";
inline constexpr const char* kFftSizePopup = "SPECTRUM_fftSizePopup";
inline constexpr const char* kWindowPopup = "SPECTRUM_windowPopup";
inline constexpr const char* kChannelPopup = "SPECTRUM_channelPopup";
inline constexpr const char* kInputPopup = "inputPopup";
inline constexpr const char* kInputVolume = "SPECTRUM_soundInputVolume";
inline constexpr const char* kWindowFrame = "SPECTRUM_WINDOW_FRAME";
} // namespace spectrumkeys

// The keys as the store holds them; a key without a value reads as 0.
struct StoredSpectrumKeys {
    float startFreq = 0;
    float endFreq = 0;
    long long numAvg = 0;
    long long fillCheckbox = 0;
    long long logCheckbox = 0;
    long long gridCheckbox = 0;
    long long dbfsCheckbox = 0;
    float gridBrightness = 0;
    long long fftSizePopup = 0;
    long long windowPopup = 0;
    long long channelPopup = 0;
};

StoredSpectrumKeys ReadSpectrumKeys(const Preferences& preferences);

// What the window loads from them, into its controls and the analyser's settings.
struct LoadedSpectrumKeys {
    double startHz = 0;
    double endHz = 0;
    std::int32_t numAvg = 1;
    bool fillMode = false;
    bool logMode = false;
    bool gridMode = false;
    bool dbfsScale = false;
    int gridSlider = 0;  // the label grey slider, 0 … 1000
    float gridBrightness = 0; // as stored, which the slider shows rounded down
    float labelGrey = 0; // 0 … 1
    int fftSizeItem = 0; // the FFT size popup's item
    std::int32_t fftSize = 0;
    int windowItem = 0; // the window popup's item
    WindowType windowType = kWindowRectangular;
    InputChannels channels = InputChannels::kLeftPlusRight;  // and the channel popup's item
};

// The load rules: the start frequency as stored; an end frequency of 0 becomes 5000 Hz; the
// average limited to 1 … 100; the label brightness above 1000, at or below 0 (or NaN) becomes
// 1000, the label grey that ÷ 1000; the window type the stored number itself.
// Where a stored popup index names no item, the popups show what the analyser then runs: an
// FFT size index beyond 0 … 11 selects the nearest size, a window index beyond 0 … 9 shows
// "Rectangular", whose coefficients every such type gets; a channel index beyond 0 … 2 shows
// "Left + Right".
LoadedSpectrumKeys ApplySpectrumLoadRules(const StoredSpectrumKeys& stored);
