// The spectrum view's repaint, piece by piece, at the view's size in the window's first-run
// frame: the black field with the trace of a 1000 Hz tone at half scale (16-bit, both
// channels, N 16384, Hann), the grid drawn line by line, and the grid kept as a layer and
// blended over the trace, as the view does.
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "base/Log.h"
#include "spectrum/SpectrumDrawing.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumFirstRun.h"
#include "ui/PainterDrawingSink.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr sonarith::ViewSize kViewSize{675, 400};
constexpr double kToneHz = 1000;
constexpr double kHalfScale = 16383;
// Enough buffers for one transform of N 16384.
constexpr int kBuffers = 2;

std::unique_ptr<SpectrumEngine> ToneSpectrum()
{
    auto engine = std::make_unique<SpectrumEngine>();
    engine->settings.fftSize = kFirstRunSpectrumFftSize;
    engine->settings.windowType = kFirstRunSpectrumWindow;
    engine->settings.numAvg = kFirstRunSpectrumNumAvg;
    engine->settings.startHz = kFirstRunSpectrumStartHz;
    engine->settings.endHz = kFirstRunSpectrumEndHz;
    engine->settings.gridMode = kFirstRunSpectrumGridMode;
    engine->settings.labelGrey = float(kSpectrumBrightestGrid * kSpectrumLabelGreyPerGridStep);
    const StreamRecord record = MakeStreamRecord(kInputFramesPerBuffer);
    ReuseQueue queue;
    std::vector<std::int16_t> samples(2 * kInputFramesPerBuffer);
    const auto bytes = std::uint32_t(samples.size() * sizeof(std::int16_t));
    for (int buffers = 0, frame = 0; buffers < kBuffers; ++buffers) {
        for (std::size_t i = 0; i < kInputFramesPerBuffer; ++i, ++frame) {
            const double value = kHalfScale * std::sin(2 * std::numbers::pi * kToneHz * frame / sonarith::kSampleRate);
            samples[2 * i] = samples[2 * i + 1] = std::int16_t(std::lround(value));
        }
        AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(samples.data()), bytes, bytes};
        SpectrumInputCallback(engine.get(), record, queue, buffer);
    }
    return engine;
}

// Draws with `draw` on a view-sized image once an iteration.
template <typename Draw>
void DrawOnViewImage(benchmark::State& state, Draw draw)
{
    QImage image(int(kViewSize.width), int(kViewSize.height), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PainterDrawingSink sink(painter, kViewSize.height);
        draw(sink);
    }
}

void TraceLayer(benchmark::State& state)
{
    const auto engine = ToneSpectrum();
    DrawOnViewImage(state, [&](sonarith::DrawingSink& sink) {
        DrawSpectrumTrace(sink, kViewSize, engine->settings, LastTransformPower(*engine));
    });
}

void GridDrawn(benchmark::State& state)
{
    const auto engine = ToneSpectrum();
    DrawOnViewImage(state, [&](sonarith::DrawingSink& sink) { DrawSpectrumGrid(sink, kViewSize, engine->settings); });
}

void GridLayerBlended(benchmark::State& state)
{
    const auto engine = ToneSpectrum();
    QImage layer(int(kViewSize.width), int(kViewSize.height), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        PainterDrawingSink sink(painter, kViewSize.height);
        DrawSpectrumGrid(sink, kViewSize, engine->settings);
    }
    QImage image(int(kViewSize.width), int(kViewSize.height), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.drawImage(0, 0, layer);
    }
}

} // namespace

BENCHMARK(TraceLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridLayerBlended)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    sonarith::SetLogSink([](std::string_view) {});
    qputenv("QT_QPA_PLATFORM", "offscreen"); // images only: no display needed
    QGuiApplication application(argc, argv);  // the fonts need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
