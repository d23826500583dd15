#include "spectrum/SpectrumEngine.h"

#include "spectrum/ComplexFFT.h"
#include "spectrum/SpectrumSizes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kFloatsPerComplex = 2;

// Room for n complex values plus one spare pair.
std::vector<double> ComplexStore(std::int32_t n)
{
    return std::vector<double>((std::size_t(n) + 1) * kFloatsPerComplex);
}

void ClearComplex(std::vector<double>& store, std::int32_t n)
{
    std::fill_n(store.begin(), std::size_t(n) * kFloatsPerComplex, 0.0);
}

std::int16_t MixFrame(const std::byte* frame)
{
    std::int16_t left;
    std::int16_t right;
    std::memcpy(&left, frame, sizeof left);
    std::memcpy(&right, frame + sizeof left, sizeof right);
    // 16-bit sum: wraps modulo 65,536, no halving and no saturation.
    return std::int16_t(std::uint16_t(std::uint16_t(right) + std::uint16_t(left)));
}

} // namespace

std::int32_t NextRingIndex(std::int32_t index)
{
    return index > kSpectrumRingSamples - 2 ? 0 : index + 1;
}

std::int32_t SamplesWaiting(const SpectrumCaptureRing& ring)
{
    const std::int32_t waiting = ring.writePos - ring.readPos;
    return waiting < 0 ? waiting + kSpectrumRingSamples : waiting;
}

void SpectrumInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                           AudioQueueBuffer& buffer)
{
    auto& engine = *static_cast<SpectrumEngine*>(context);
    SpectrumCaptureRing& ring = engine.ring;

    constexpr std::uint32_t kBytesPerStereoFrame = 2 * sizeof(std::int16_t);
    // The record says how many frames a buffer holds; never read past the buffer's capacity.
    const std::uint32_t frames =
        std::min(record.frameCount, buffer.audioDataBytesCapacity / kBytesPerStereoFrame);
    buffer.audioDataByteSize = frames * record.mBytesPerFrame;

    for (std::uint32_t f = 0; f < frames; ++f) {
        ring.samples[std::size_t(ring.writePos)] = MixFrame(buffer.audioData + f * kBytesPerStereoFrame);
        ring.writePos = NextRingIndex(ring.writePos);
    }

    // Strictly more than N: exactly N waiting samples wait for the next buffer.
    while (double(SamplesWaiting(ring)) > double(SpectrumBlockLength(engine.settings.fftSize)))
        ProcessSpectrumBlock(engine);

    queue.Enqueue(buffer);
}

void ProcessSpectrumBlock(SpectrumEngine& engine)
{
    const SpectrumSettings& settings = engine.settings;
    SpectrumCaptureRing& ring = engine.ring;
    SpectrumEngineState& state = engine.state;
    const std::int32_t n = SpectrumBlockLength(settings.fftSize);

    if (n != state.builtSize) {
        state.coeffs = ComplexStore(n);
        state.work = ComplexStore(n);
        BuildNewWindowCoeffs(settings.windowType, n, state.coeffs.data());
        state.builtSize = n;
        state.blockCount = 0;
    }
    if (settings.windowType != state.builtWindow) {
        BuildNewWindowCoeffs(settings.windowType, n, state.coeffs.data());
        state.builtWindow = settings.windowType;
    }

    double* work = state.work.data();
    for (std::int32_t i = 0; i < n; ++i) {
        work[2 * i] += double(ring.samples[std::size_t(ring.readPos)]);
        work[2 * i + 1] = 0.0;
        ring.readPos = NextRingIndex(ring.readPos);
    }

    ++state.blockCount;
    if (state.blockCount < settings.numAvg)
        return;

    // The divisor is the number of blocks actually summed, which exceeds numAvg when numAvg
    // was lowered during an average.
    const double* coeffs = state.coeffs.data();
    for (std::int32_t i = 0; i < n; ++i)
        work[2 * i] = (work[2 * i] / double(state.blockCount)) * coeffs[i];
    state.blockCount = 0;

    ComplexFFT(work, n, +1);

    double* power = state.power.data();
    for (std::int32_t k = 0; k < n; ++k)
        power[k] = work[2 * k] * work[2 * k] + work[2 * k + 1] * work[2 * k + 1];
    state.transformSize = n;

    ClearComplex(state.work, n);

    if (state.plotView)
        state.plotView->setNeedsDisplay();
}
