/*
 * Turns the incoming audio stream into power spectra. Each delivered buffer is mixed to single
 * samples in a ring, and blocks of N are taken from it and summed sample by sample. Once enough
 * blocks are in, their mean is windowed, transformed in place and squared into the power array,
 * and the readout functions then work on that array and the full-scale reference stored with it.
 */
#include "spectrum/SpectrumEngine.h"

#include "audio/InputFrames.h"
#include "dsp/ComplexFFT.h"
#include "spectrum/SpectrumLevels.h"
#include "spectrum/SpectrumSizes.h"

#include <algorithm>

namespace {

constexpr std::size_t kFloatsPerComplex = 2;

// Room for n complex values plus one spare pair.
std::vector<double> ComplexStore(std::int32_t n)
{
    return std::vector<double>((std::size_t(n) + 1) * kFloatsPerComplex);
}

// Leaves the spare pair alone, since no step here writes to it.
void ClearComplex(std::vector<double>& store, std::int32_t n)
{
    std::fill_n(store.begin(), std::size_t(n) * kFloatsPerComplex, 0.0);
}

} // namespace

void SpectrumInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                           AudioQueueBuffer& buffer)
{
    auto& engine = *static_cast<SpectrumEngine*>(context);
    const std::uint32_t frames = TakeInputFrames(record, buffer);
    AppendMixedFrames(buffer, frames, engine.channels.load(std::memory_order_relaxed), engine.ring);

    // Strictly more than N: exactly N waiting samples wait for the next buffer.
    while (double(engine.ring.Waiting()) > double(SpectrumBlockLength(engine.settings.fftSize)))
        ProcessSpectrumBlock(engine);

    queue.Enqueue(buffer);
}

void ProcessSpectrumBlock(SpectrumEngine& engine)
{
    const SpectrumSettings& settings = engine.settings;
    CaptureRing& ring = engine.ring;
    SpectrumEngineState& state = engine.state;
    const std::int32_t n = SpectrumBlockLength(settings.fftSize);

    // A new size drops a half-finished average, because blocks of different lengths cannot be
    // summed; the fresh stores start at zero.
    if (n != state.builtSize) {
        state.coeffs = ComplexStore(n);
        state.work = ComplexStore(n);
        BuildNewWindowCoeffs(settings.windowType, n, state.coeffs.data());
        state.coherentGain = WindowCoherentGain(settings.windowType, n);
        state.builtSize = n;
        state.blockCount = 0;
    }
    // A window change alone keeps the running sum: the blocks are added unweighted and the window
    // is applied to their mean only.
    if (settings.windowType != state.builtWindow) {
        BuildNewWindowCoeffs(settings.windowType, n, state.coeffs.data());
        state.coherentGain = WindowCoherentGain(settings.windowType, n);
        state.builtWindow = settings.windowType;
    }

    double* work = state.work.data();
    for (std::int32_t i = 0; i < n; ++i) {
        // Adds to the sum of earlier blocks, so work must be zero when an average starts.
        work[2 * i] += double(ring.Take());
        work[2 * i + 1] = 0.0;
    }

    ++state.blockCount;
    if (state.blockCount < settings.numAvg)
        return;

    // The divisor is the number of blocks actually summed, which exceeds numAvg when numAvg
    // was lowered during an average.
    const double* coeffs = state.coeffs.data();
    // If numAvg drops from 8 to 2 after five blocks, the next step makes six and divides by 6.
    for (std::int32_t i = 0; i < n; ++i)
        work[2 * i] = (work[2 * i] / double(state.blockCount)) * coeffs[i];
    state.blockCount = 0;

    ComplexFFT(work, n, +1);

    double* power = state.power.data();
    for (std::int32_t k = 0; k < n; ++k)
        power[k] = work[2 * k] * work[2 * k] + work[2 * k + 1] * work[2 * k + 1];
    state.transformSize = n;
    state.fullScaleBinPower = FullScaleBinPower(
        n, state.coherentGain, AnalysedFullScale(engine.channels.load(std::memory_order_relaxed)));

    // The transform has overwritten the accumulator, so it is zeroed for the next sum, after the
    // powers are read.
    ClearComplex(state.work, n);

    if (state.plotView)
        state.plotView->setNeedsDisplay();
}

std::span<const double> PlottedPower(const SpectrumEngine& engine)
{
    // Follows the settings, not transformSize, so the two lengths can differ between a size change
    // and the next transform.
    return std::span(engine.state.power).first(std::size_t(SpectrumBlockLength(engine.settings.fftSize)));
}

std::span<const double> LastTransformPower(const SpectrumEngine& engine)
{
    return std::span(engine.state.power).first(std::size_t(engine.state.transformSize));
}

double LastTransformDbfs(const SpectrumEngine& engine, double power)
{
    return BinPowerDbfs(power, engine.state.fullScaleBinPower);
}

double LastTransformSineDbfs(const SpectrumEngine& engine, double binPower, double offsetBins)
{
    const SpectrumEngineState& state = engine.state;
    // The window is the transform's as long as no other size was built since.
    const double gain = state.builtSize == state.transformSize
                            ? WindowGainAtOffset(std::span(state.coeffs).first(std::size_t(state.builtSize)), offsetBins)
                            : 1;
    // The gain applies to amplitude, hence the square: a gain of 0.5 divides the power by 0.25,
    // raising the level by about 6 dB.
    return LastTransformDbfs(engine, binPower / (gain * gain));
}
