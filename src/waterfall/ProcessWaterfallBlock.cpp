#include <cmath>
#include <cstring>

#include "waterfall/WaterfallEngine.h"

namespace {

// The overlapped path weights each sample by half its window coefficient, so its lines keep
// their level against the single path's: half the magnitude, 6.25 ln 2 (about 4.3) lower.
constexpr double kOverlappedWeight = 0.5;

// Entry k is |pair k| of the transformed store: single-precision squares, a double root.
void Magnitudes(const float* transformed, std::int64_t n, double* magnitudes)
{
    for (std::int64_t k = 0; k < n; ++k) {
        const float re = transformed[2 * k];
        const float im = transformed[2 * k + 1];
        const float square = re * re + im * im;
        magnitudes[k] = std::sqrt(double(square));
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
    // When S does not divide N, kept + advance is N - 1 and the last pair keeps an older value.

    for (std::int32_t j = 0; j < speedup; ++j) {
        std::memmove(history, history + 2 * advance, sizeof(float) * 2 * std::size_t(kept));
        for (std::int64_t i = 0; i < advance; ++i) {
            history[2 * (kept + i)] = static_cast<float>(waterfall.ring.Take());
            history[2 * (kept + i) + 1] = 0.0f;
        }
        for (std::int64_t k = 0; k < n; ++k)
            weighted[k] = static_cast<float>(kOverlappedWeight * engine.windowCoeffs[k] * history[2 * k]);
        engine.fft.Transform(weighted, engine.log2SampleLength);
        Magnitudes(weighted, n, engine.magnitudes.data());
        DrawLine(waterfall, n, speedup - j, j == 0 ? speedup : 0);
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
