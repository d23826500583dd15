// The measurement window's drawing of a finished response, at its plot's size in the
// window's first-run frame: a 10 s sweep from 20 Hz to 20 kHz through a unity loop,
// tabulated as the saved CSV is (1/24 octave), smoothed over 1/3 octave with a reference of
// the same, and painted with its HD2, HD3, grid and legend through the painter's drawing sink.
#include "measure/ResponseDrawing.h"
#include "measure/ResponseSmoothing.h"
#include "measure/ResponseTable.h"
#include "measure/SweepResponse.h"
#include "ui/PainterDrawingSink.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <variant>

namespace {

constexpr sonarith::ViewSize kPlotSize{720, 330};
constexpr int kThirdOctave = 3;

std::vector<ResponseRow> UnityLoopRows()
{
    const sonarith::measure::SweepSettings settings; // 20 Hz – 20 kHz, 10 s, -9 dBFS
    const sonarith::measure::SynchronizedSweep sweep(settings);
    std::vector<double> recording = sweep.stimulus();
    recording.resize(recording.size() + 4800);
    auto measured = sonarith::measure::AnalyseSweepResponse(sweep, recording);
    return ResponseRows(std::get<sonarith::measure::SweepResponse>(measured), settings.startHz, settings.endHz);
}

void FinishedResponse(benchmark::State& state)
{
    const std::vector<ResponseRow> rows = UnityLoopRows();
    for (auto _ : state) {
        const std::vector<ResponseRow> current = SmoothedResponse(rows, kThirdOctave);
        const std::vector<ResponseRow> reference = SmoothedResponse(rows, kThirdOctave);
        const std::vector<PlotCurve> curves{{&current, {0.3f, 0.85f, 1}, "Current"},
                                            {&reference, {1, 0.9f, 0.3f}, "Reference"}};
        QImage image = PaintedImage(int(kPlotSize.width), int(kPlotSize.height), [&](sonarith::DrawingSink& sink) {
            DrawResponsePlot(sink, kPlotSize, curves, 20, 20000, 1000.0);
        });
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(FinishedResponse)->Unit(benchmark::kMillisecond);
