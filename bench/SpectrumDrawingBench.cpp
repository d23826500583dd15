// The spectrum view's repaint, piece by piece, at the view's size in the window's first-run
// frame: the black field with the trace of a 1000 Hz tone at half scale (16-bit, both
// channels, N 16384, Hann), the grid drawn line by line, and the grid kept as a layer and
// blended over the trace, as the view does. Then the trace's stroke alone, as the drawing sink
// makes it (StrokeThinPolyline) and as Qt's own stroke of the same points with the same pen.
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "spectrum/SpectrumDrawing.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumFirstRun.h"
#include "ui/PainterDrawingSink.h"
#include "ui/ThinPolyline.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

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

// The trace's polyline in the painter's coordinates (y down), as the drawing sink hands it on.
struct Trace {
    std::vector<QPointF> points;
    double lineWidth = 0;
};

Trace TraceOf(const SpectrumEngine& engine)
{
    struct PathRecorder final : sonarith::DrawingSink {
        Trace trace;
        void fillRect(double, double, double, double, sonarith::DrawColor) override {}
        void strokeLine(sonarith::DrawPoint, sonarith::DrawPoint, double, sonarith::DrawColor) override {}
        void drawText(sonarith::DrawPoint, std::string_view, const sonarith::TextStyle&, sonarith::DrawColor) override {}
        void strokePolyline(std::span<const sonarith::DrawPoint> points, double lineWidth, sonarith::DrawColor) override
        {
            for (const sonarith::DrawPoint& point : points)
                trace.points.emplace_back(point.x, kViewSize.height - point.y);
            trace.lineWidth = lineWidth;
        }
    } recorder;
    DrawSpectrumTrace(recorder, kViewSize, engine.settings, LastTransformPower(engine));
    return recorder.trace;
}

// Strokes the tone's trace with `stroke` on a black view-sized image once an iteration, with
// the antialiased painter the drawing sink sets up.
template <typename Stroke>
void StrokeTrace(benchmark::State& state, Stroke stroke)
{
    const Trace trace = TraceOf(*ToneSpectrum());
    QImage image(int(kViewSize.width), int(kViewSize.height), QImage::Format_RGB32);
    image.fill(Qt::black);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        stroke(painter, trace);
    }
    state.counters["points"] = double(trace.points.size());
}

void TraceThinStroke(benchmark::State& state)
{
    StrokeTrace(state, [&](QPainter& painter, const Trace& trace) {
        if (!StrokeThinPolyline(painter, trace.points, trace.lineWidth, Qt::green))
            state.SkipWithError("the thin stroke left the trace to Qt");
    });
}

void TraceQtStroke(benchmark::State& state)
{
    StrokeTrace(state, [](QPainter& painter, const Trace& trace) {
        painter.setPen(QPen(Qt::green, trace.lineWidth));
        painter.drawPolyline(trace.points.data(), int(trace.points.size()));
    });
}

} // namespace

BENCHMARK(TraceLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridLayerBlended)->Unit(benchmark::kMicrosecond);
BENCHMARK(TraceThinStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(TraceQtStroke)->Unit(benchmark::kMicrosecond);
