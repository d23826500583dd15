// The measurement engine on one core: the deconvolution of a 10 s sweep's recording into its
// response and harmonics, and a 2 s tone's analysis.
#include "measure/SweepResponse.h"
#include "measure/SynchronizedSweep.h"
#include "measure/ToneAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace sonarith::measure;

void BM_SweepDeconvolution(benchmark::State& state)
{
    const SynchronizedSweep sweep(SweepSettings{20, 20000, 10, -9, double(state.range(0))});
    std::vector<double> recording = sweep.stimulus();
    // For a sine of amplitude A the square adds a second harmonic of 0.005 A² and a constant of
    // the same size, so the recording carries distortion as well as the 0.7 gain.
    for (double& x : recording)
        x = 0.7 * x + 0.01 * x * x;
    for (auto _ : state) {
        auto response = AnalyseSweepResponse(sweep, recording);
        benchmark::DoNotOptimize(response);
    }
    state.SetLabel("10 s sweep at " + std::to_string(state.range(0)) + " Hz");
}
BENCHMARK(BM_SweepDeconvolution)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

void BM_ToneAnalysis(benchmark::State& state)
{
    const double rate = double(state.range(0));
    std::vector<double> tone(std::size_t(2 * rate));
    for (std::size_t n = 0; n < tone.size(); ++n) {
        // 997.13 Hz makes 1994.26 cycles in 2 s, so the tone does not end on a whole cycle.
        const double phase = 2 * std::numbers::pi * 997.13 * double(n) / rate;
        // The second harmonic is 1e-4 / 0.5 = 0.0002 of the tone, about -74 dB. The last term is a
        // repeatable noise-like floor; at 96 kHz n * n reaches about 3.7e10, more than 32 bits
        // hold.
        tone[n] = 0.5 * std::sin(phase) + 1e-4 * std::sin(2 * phase) + 1e-6 * std::sin(double(n * n % 9973));
    }
    for (auto _ : state) {
        auto result = AnalyseTone(tone, rate);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("2 s tone at " + std::to_string(state.range(0)) + " Hz");
}
BENCHMARK(BM_ToneAnalysis)->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
