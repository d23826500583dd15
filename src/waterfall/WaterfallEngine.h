#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/AudioTypes.h"
#include "audio/CaptureRing.h"
#include "base/ViewRedraw.h"
#include "dsp/RealFFT.h"
#include "waterfall/WaterfallImage.h"
#include "waterfall/WaterfallSettings.h"

// The short-time transform engine's running state. Only the input queue's thread touches it,
// except `waterfallFftLen`, which the window also reads for its time readout.
struct WaterfallEngineState {
    std::atomic<double> waterfallFftLen{8192};  // N, the transform size in use
    std::int32_t log2SampleLength = 0;          // 0: the first callback switches to the request
    std::vector<double> windowCoeffs = std::vector<double>(kMaxWaterfallFftLen);
    std::int32_t coeffsSize = -1;   // N the coefficients were built for
    WindowType coeffsType = -1;     // window they were built for
    // Speedup 1: the N windowed samples, then their transform. Above 1: N complex pairs
    // (sample, 0), the sliding history. The magnitudes read 2N floats of it either way.
    std::vector<float> history = std::vector<float>(2 * kMaxWaterfallFftLen);
    // Speedup above 1: the N weighted samples, then their transform; 2N floats for the same reason.
    std::vector<float> weighted = std::vector<float>(2 * kMaxWaterfallFftLen);
    // Speedup above 1: a block's sliding history followed by its new samples, reals only.
    std::vector<float> stream = std::vector<float>(2 * kMaxWaterfallFftLen);
    std::vector<double> magnitudes = std::vector<double>(kMaxWaterfallFftLen);  // the line drawn
    RealFFT fft;
};

// Everything the waterfall window's input stream works on; the context its callback is
// registered with. Every store is allocated here, once. `image` and `view` are set before the
// stream starts and left alone while it runs.
struct Waterfall {
    WaterfallSettings settings;
    CaptureRing ring;  // the mixed input samples waiting for the engine
    WaterfallEngineState engine;
    WaterfallImage* image = nullptr;       // receives every line; none: lines are dropped
    sonarith::ViewRedraw* view = nullptr;  // asked on the input thread after each buffer; none: not asked
};

// The input stream's callback, on the input queue's own thread (context: the Waterfall).
// Takes each stereo frame as one sample, left plus right or the channel chosen, switches to
// the requested size, transforms every complete block into lines for the image, gives the
// buffer back to the queue and asks for a redraw.
void WaterfallInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                            AudioQueueBuffer& buffer);

// One block of N samples from the ring: `speedup` lines, each transformed and painted.
void ProcessWaterfallBlock(Waterfall& waterfall);
