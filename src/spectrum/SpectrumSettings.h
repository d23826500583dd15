#pragma once

#include "dsp/WindowFunctions.h"

#include <cstdint>

// What the spectrum window passes to the engine and the plot. The engine, the window's
// handlers and the plot all run on the main thread, so the fields are plain values.
struct SpectrumSettings {
    double startHz = 0;  // first frequency of the linear axis (plot only)
    double endHz = 0;    // last frequency of the linear axis (plot only)
    std::int32_t numAvg = 0;  // blocks averaged per transform; below 1 acts as 1
    std::int32_t fillMode = 0;  // plot only
    std::int32_t logMode = 0;   // plot only
    std::int32_t gridMode = 0;  // plot only
    float labelGrey = 0;        // plot only, 0 ... 1
    std::int32_t dbfsScale = 0; // plot only: the level lines in dBFS
    double fullScale = 32768;   // plot only: the analysed samples' full scale (AnalysedFullScale)
    double fftSize = 32768;     // the transform length N, one of kSpectrumFftSizes
    WindowType windowType = kWindowRectangular;
};
