#pragma once

#include "audio/AudioTypes.h"
#include "audio/CaptureRing.h"
#include "audio/InputChannels.h"
#include "base/ViewRedraw.h"
#include "spectrum/SpectrumSettings.h"
#include "spectrum/SpectrumSizes.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

// Twice the largest transform length: the plot may read any bin of the largest size.
inline constexpr std::size_t kSpectrumPowerValues = 2 * std::size_t(kSpectrumLargestFftSize);

struct SpectrumEngineState {
    std::vector<double> coeffs;  // window coefficients for builtSize; room for builtSize + 1 pairs
    std::vector<double> work;    // builtSize interleaved complex values (+1 spare pair): the
                                 // accumulator, then the transform
    std::vector<double> power = std::vector<double>(kSpectrumPowerValues);  // bin k at k
    std::int32_t builtSize = 0;
    WindowType builtWindow = kWindowRectangular;
    std::int32_t blockCount = 0;  // blocks summed into work since the last transform
    double coherentGain = 0;  // of the coefficients built
    std::int32_t transformSize = 0;  // the N whose bins power holds; 0 before the first transform
    double fullScaleBinPower = 0;    // of that transform: its window's and channels' (SpectrumLevels.h)
    sonarith::ViewRedraw* plotView = nullptr;  // asked to redraw after each transform; none: not asked
};

// One analyser: the application owns one, tests make their own. It is the context the input
// callback is registered with.
struct SpectrumEngine {
    SpectrumSettings settings;
    // Written by the window, read by the input callback at each buffer; relaxed, since nothing
    // else is handed over with it (the callback runs on the main run loop today, and the
    // atomic keeps that safe on any thread).
    std::atomic<InputChannels> channels{InputChannels::kLeftPlusRight};
    CaptureRing ring;  // the mixed input samples between the callback and the engine
    SpectrumEngineState state;
};

// The spectrum input stream's callback (context: the SpectrumEngine). Takes each frame as
// one sample, left plus right or the channel chosen, runs a step for as long as more than N
// samples wait, and gives the buffer back to the queue.
void SpectrumInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                           AudioQueueBuffer& buffer);

// The bins the plot shows: the first N of the power array, N the settings' FFT size.
std::span<const double> PlottedPower(const SpectrumEngine& engine);
// The bins of the last transform: none before the first.
std::span<const double> LastTransformPower(const SpectrumEngine& engine);
// A bin power of the last transform in dBFS, by its window and channels.
double LastTransformDbfs(const SpectrumEngine& engine, double power);
// The level of a sine whose strongest bin of the last transform holds binPower, offsetBins
// from the sine: that bin's dBFS with the window's scalloping loss there made good.
double LastTransformSineDbfs(const SpectrumEngine& engine, double binPower, double offsetBins);

// One step: adds the next N samples into the accumulator and, every numAvg-th step, windows
// the mean, transforms it, writes the power of all N bins and asks the plot to redraw.
void ProcessSpectrumBlock(SpectrumEngine& engine);
