#pragma once

#include "audio/AudioTypes.h"
#include "spectrum/SpectrumSettings.h"

#include <cstdint>
#include <vector>

inline constexpr std::int32_t kSpectrumRingSamples = 500'000;
// Twice the largest transform length: the plot may read any bin of the largest size.
inline constexpr std::size_t kSpectrumPowerValues = 262'144;

// The mixed input samples between the input callback and the engine.
struct SpectrumCaptureRing {
    std::vector<std::int16_t> samples = std::vector<std::int16_t>(kSpectrumRingSamples);
    std::int32_t writePos = 0;  // next sample the callback writes
    std::int32_t readPos = 0;   // next sample the engine reads
};

// The ring's index that follows `index`: 499,999 wraps to 0.
std::int32_t NextRingIndex(std::int32_t index);
std::int32_t SamplesWaiting(const SpectrumCaptureRing& ring);

// Where the engine asks for a redraw after each transform; the spectrum window's plot
// implements it, tests count the calls.
class SpectrumPlotView {
public:
    virtual ~SpectrumPlotView() = default;
    virtual void setNeedsDisplay() = 0;
};

struct SpectrumEngineState {
    std::vector<double> coeffs;  // window coefficients for builtSize; room for builtSize + 1 pairs
    std::vector<double> work;    // builtSize interleaved complex values (+1 spare pair): the
                                 // accumulator, then the transform
    std::vector<double> power = std::vector<double>(kSpectrumPowerValues);  // bin k at k
    std::int32_t builtSize = 0;
    WindowType builtWindow = kWindowRectangular;
    std::int32_t blockCount = 0;  // blocks summed into work since the last transform
    std::int32_t transformSize = 0;  // the N whose bins power holds; 0 before the first transform
    SpectrumPlotView* plotView = nullptr;
};

// One analyser: the application owns one, tests make their own. It is the context the input
// callback is registered with.
struct SpectrumEngine {
    SpectrumSettings settings;
    SpectrumCaptureRing ring;
    SpectrumEngineState state;
};

// The spectrum input stream's callback (context: the SpectrumEngine). Mixes each frame into
// one 16-bit sample, runs a step for as long as more than N samples wait, and gives the
// buffer back to the queue.
void SpectrumInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                           AudioQueueBuffer& buffer);

// One step: adds the next N samples into the accumulator and, every numAvg-th step, windows
// the mean, transforms it, writes the power of all N bins and asks the plot to redraw.
void ProcessSpectrumBlock(SpectrumEngine& engine);
