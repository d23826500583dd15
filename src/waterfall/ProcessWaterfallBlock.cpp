#include <cmath>

#include "waterfall/WaterfallEngine.h"

namespace {

// The overlapped path weights each sample by half its window coefficient, so its lines keep
// their level against the single path's: half the magnitude, 6.25 ln 2 (about 4.3) lower.
constexpr double kOverlappedWeight = 0.5;

float Square(const float* pair)
{
    return pair[0] * pair[0] + pair[1] * pair[1];
}

// Entry k is |pair k| of the transformed store: single-precision squares, a double root.
// Pairs N/2 and up lie beyond the transform's output and are mostly zero; a zero square
// skips its root, which would give the same +0.
void Magnitudes(const float* transformed, std::int64_t n, double* magnitudes)
{
    const std::int64_t half = n / 2;
    for (std::int64_t k = 0; k < half; ++k)
        magnitudes[k] = std::sqrt(double(Square(transformed + 2 * k)));
    for (std::int64_t k = half; k < n; ++k) {
        const float square = Square(transformed + 2 * k);
        magnitudes[k] = square == 0.0f ? 0.0 : std::sqrt(double(square));
    }
}

void DrawLine(Waterfall& waterfall, std::int64_t n, std::int32_t offset, std::int32_t scroll)
{
    if (waterfall.image)
        waterfall.image->drawFFTLine(waterfall.engine.magnitudes.data(), static_cast<std::int32_t>(n),
                                     offset, scroll);
}

// Speedup 1: one windowed transform over the N new samples.
void SinglePath(Waterfall& waterfall, std::int64_t n)
{
    WaterfallEngineState& engine = waterfall.engine;
    float* history = engine.history.data();
    for (std::int64_t i = 0; i < n; ++i)
        history[i] = static_cast<float>(waterfall.ring.Take() * engine.windowCoeffs[i]);
    engine.fft.Transform(history, engine.log2SampleLength);
    Magnitudes(history, n, engine.magnitudes.data());
    DrawLine(waterfall, n, 1, 1);
}

// Speedup S above 1: S transforms over a sliding history of N samples that advances by
// H = N / S samples each, the newest line last.
void OverlappedPath(Waterfall& waterfall, std::int64_t n, std::int32_t speedup)
{
    WaterfallEngineState& engine = waterfall.engine;
    float* history = engine.history.data();  // complex pairs (sample, 0)
    float* weighted = engine.weighted.data();
    const double nd = double(n);
    const auto advance = static_cast<std::int64_t>(nd / speedup);
    const auto kept = static_cast<std::int64_t>(nd - nd / speedup);
    // Each line moves the first `kept` pairs `advance` places down and puts the new samples
    // after them. When S does not divide N, kept + advance is N - 1 and the last pair keeps an
    // older value.
    const std::int64_t sliding = kept + advance;
    const double* coeffs = engine.windowCoeffs.data();

    // Rather than moving the history for every line, the block's samples follow the sliding
    // part's real values in one stream, and line j's window starts (j + 1) advance samples in.
    float* stream = engine.stream.data();
    for (std::int64_t k = 0; k < sliding; ++k)
        stream[k] = history[2 * k];
    const std::int64_t blockSamples = std::int64_t{speedup} * advance;
    for (std::int64_t i = 0; i < blockSamples; ++i)
        stream[sliding + i] = static_cast<float>(waterfall.ring.Take());

    for (std::int32_t j = 0; j < speedup; ++j) {
        const float* window = stream + (j + 1) * advance;
        for (std::int64_t k = 0; k < sliding; ++k)
            weighted[k] = static_cast<float>(kOverlappedWeight * coeffs[k] * window[k]);
        for (std::int64_t k = sliding; k < n; ++k)
            weighted[k] = static_cast<float>(kOverlappedWeight * coeffs[k] * history[2 * k]);
        engine.fft.Transform(weighted, engine.log2SampleLength);
        Magnitudes(weighted, n, engine.magnitudes.data());
        DrawLine(waterfall, n, speedup - j, j == 0 ? speedup : 0);
    }

    // The history as the moves would have left it: pair k holds stream value k + S advance,
    // with the imaginary part it would have carried along, zero for a new sample's pair.
    for (std::int64_t k = 0; k < sliding; ++k) {
        const std::int64_t source = k + blockSamples;
        history[2 * k + 1] = source < sliding ? history[2 * source + 1] : 0.0f;
        history[2 * k] = stream[source];
    }
}

} // namespace

void ProcessWaterfallBlock(Waterfall& waterfall)
{
    WaterfallEngineState& engine = waterfall.engine;
    const auto n = static_cast<std::int64_t>(engine.waterfallFftLen.load(std::memory_order_relaxed));
    const std::int32_t speedup =
        EffectiveSpeedup(waterfall.settings.speedup.load(std::memory_order_relaxed), n);
    const WindowType windowType = waterfall.settings.windowType.load(std::memory_order_relaxed);

    if (engine.coeffsSize != n || engine.coeffsType != windowType) {
        BuildNewWindowCoeffs(windowType, n, engine.windowCoeffs.data());
        engine.coeffsSize = static_cast<std::int32_t>(n);
        engine.coeffsType = windowType;
    }

    if (speedup == 1)
        SinglePath(waterfall, n);
    else
        OverlappedPath(waterfall, n, speedup);
}
