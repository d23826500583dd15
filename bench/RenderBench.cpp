// One render cycle of 5000 frames with all thirteen channels on (each periodic waveform
// twice, white twice, pink once) and the sweep running. Real time is 113 ms per buffer; the
// target is 500 times faster, at most 226 µs per buffer on one core. Time on a shared machine
// is noisy; the instruction count is not:
//   valgrind --tool=callgrind --toggle-collect='*RenderLoop*' render_bench
//     --benchmark_filter=RenderCycle --benchmark_min_time=1
// and divide RenderOutputBuffer's inclusive count by its calls.
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/AudioTypes.h"
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "generator/SweepFirstRun.h"

namespace {

constexpr std::uint32_t kFrames = kOutputFramesPerBuffer;

void SetUpSweep(Generator& generator)
{
    SweepSettings& sweep = generator.sweepSettings;
    sweep.sweepStart = kFirstRunSweepStartHz;
    sweep.sweepEnd = kFirstRunSweepEndHz;
    sweep.sweepRate = kFirstRunSweepRate;
    sweep.sweepAmplitudeLeft = 1.0;
    sweep.sweepAmplitudeRight = 1.0;
    sweep.sweepEnabled = 1;
    sweep.sweepLeftEnabled = 1;
    sweep.sweepRightEnabled = 1;
}

void SetUpFullMix(Generator& generator)
{
    const WaveformType waveforms[kChannelCount] = {
        kWaveformSine,     kWaveformSquare,   kWaveformSawtooth, kWaveformTriangle,
        kWaveformPulse,    kWaveformSine,     kWaveformSquare,   kWaveformSawtooth,
        kWaveformTriangle, kWaveformPulse,    kWaveformWhite,    kWaveformWhite,
        kWaveformPink};
    for (int i = 0; i < kChannelCount; ++i) {
        generator.rows.typeIndex[i] = waveforms[i];
        generator.rows.freqValue[i] = 1000.0 + 100.0 * i;
        generator.rows.phaseValue[i] = 10.0 * i;
        generator.rows.enabledState[i] = 1;
        generator.bank.volL[i] = 1.0;
        generator.bank.volR[i] = 1.0;
    }
    SetUpSweep(generator);
}

// Renders buffers of the generator as set up, one per iteration.
void RenderLoop(benchmark::State& state, Generator& generator)
{
    std::vector<std::int16_t> samples(2 * kFrames);
    AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(samples.data()),
                            static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)), 0};
    const StreamRecord record = MakeStreamRecord(kFrames);
    ReuseQueue queue;
    for (auto _ : state) {
        RenderOutputBuffer(&generator, record, queue, buffer);
        benchmark::DoNotOptimize(samples.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderCycle(benchmark::State& state)
{
    auto generator = std::make_unique<Generator>();
    SetUpFullMix(*generator);
    RenderLoop(state, *generator);
}

// One channel of the waveform given as the argument, to see what each voice costs.
void BM_OneChannel(benchmark::State& state)
{
    auto generator = std::make_unique<Generator>();
    generator->rows.typeIndex[0] = static_cast<WaveformType>(state.range(0));
    generator->rows.freqValue[0] = 1000.0;
    generator->rows.enabledState[0] = 1;
    generator->bank.volL[0] = 1.0;
    generator->bank.volR[0] = 1.0;
    state.SetLabel(kWaveformTitles[state.range(0)]);
    RenderLoop(state, *generator);
}

void BM_SweepAlone(benchmark::State& state)
{
    auto generator = std::make_unique<Generator>();
    SetUpSweep(*generator);
    RenderLoop(state, *generator);
}

} // namespace

BENCHMARK(BM_RenderCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneChannel)->DenseRange(kWaveformSine, kWaveformOff)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
