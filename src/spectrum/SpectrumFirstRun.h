#pragma once

#include <cstdint>

#include "dsp/WindowFunctions.h"
#include "spectrum/SpectrumSizes.h"

// The spectrum window's values: those written for it on a first run, which are also the
// command-line tool's spectrum defaults, and those its load rules put in place of stored ones.

inline constexpr double kFirstRunSpectrumStartHz = 0.0;
inline constexpr double kFirstRunSpectrumEndHz = 20000.0;
inline constexpr std::int32_t kFirstRunSpectrumNumAvg = 1;
inline constexpr std::int32_t kFirstRunSpectrumFillMode = 0;
inline constexpr std::int32_t kFirstRunSpectrumLogMode = 0;
inline constexpr std::int32_t kFirstRunSpectrumGridMode = 1;
inline constexpr std::int32_t kFirstRunSpectrumInputIndex = 0;  // shared with the scope window
inline constexpr std::int32_t kFirstRunSpectrumFftSizeIndex = 8;
inline constexpr std::int32_t kFirstRunSpectrumFftSize = kSpectrumFftSizes[kFirstRunSpectrumFftSizeIndex];
inline constexpr WindowType kFirstRunSpectrumWindow = kWindowHann;

// Loading: a stored end frequency of 0 (or none) becomes kSpectrumEndHzForZero; the number of
// blocks averaged is limited to kSpectrumLeastNumAvg ... kSpectrumMostNumAvg; a grid
// brightness above kSpectrumBrightestGrid, 0 or below (or none) is kSpectrumBrightestGrid, and
// the labels' grey level is the brightness times kSpectrumLabelGreyPerGridStep.
inline constexpr double kSpectrumEndHzForZero = 5000.0;
inline constexpr std::int32_t kSpectrumLeastNumAvg = 1;
inline constexpr std::int32_t kSpectrumMostNumAvg = 100;
inline constexpr double kSpectrumBrightestGrid = 1000.0;
inline constexpr double kSpectrumLabelGreyPerGridStep = 0.001;
