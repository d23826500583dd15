// The spectrum engine's cost as a real-time factor (seconds of input analysed per second of
// CPU time), and ComplexFFT beside FFTW's double-precision complex transform of the same size.
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "base/Log.h"
#include "dsp/ComplexFFT.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumFirstRun.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kBufferFrames = kInputFramesPerBuffer;
constexpr std::uint32_t kBufferBytes = kBufferFrames * sonarith::kBytesPerFrame;
constexpr std::size_t kDistinctBuffers = 16;

// The argument counts single values, two to a frame. The fixed seed gives the same input on each
// run.
std::vector<std::int16_t> NoisyTone(std::size_t samples)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    std::vector<std::int16_t> data(samples);
    // i / 2 is the frame, so both channels share a square wave of 50 frames up and 50 down, each
    // with its own noise. The peak is 8000 + 2000 = 10000, well inside 16 bits.
    for (std::size_t i = 0; i < samples; ++i)
        data[i] = std::int16_t(8000 * ((i / 2) % 100 < 50 ? 1 : -1) + noise(random));
    return data;
}

// One iteration hands the engine one input buffer (0.25 s of audio), as the input stream does,
// with the first-run window and average at the size given.
void SpectrumEngineRealTime(benchmark::State& state)
{
    sonarith::SetLogSink([](std::string_view) {});
    auto engine = std::make_unique<SpectrumEngine>();
    engine->settings.fftSize = double(state.range(0));
    engine->settings.windowType = kFirstRunSpectrumWindow;
    engine->settings.numAvg = kFirstRunSpectrumNumAvg;
    const StreamRecord record = MakeStreamRecord(kBufferFrames);
    ReuseQueue queue;
    std::vector<std::int16_t> input = NoisyTone(kDistinctBuffers * kBufferFrames * 2);

    std::size_t next = 0;
    for (auto _ : state) {
        // The offset is in 16-bit values, two per frame. The index wraps after 16 buffers, so the
        // input made before the loop serves however many iterations run.
        AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(input.data() + next * kBufferFrames * 2),
                                kBufferBytes, kBufferBytes};
        SpectrumInputCallback(engine.get(), record, queue, buffer);
        next = (next + 1) % kDistinctBuffers;
    }
    benchmark::DoNotOptimize(engine->state.power.data());
    // The rate multiplies the seconds in one buffer by the iterations and divides by CPU time:
    // 0.25 s handled in 1 ms reads as 250.
    state.counters["realtime_x"] =
        benchmark::Counter(double(kBufferFrames) / sonarith::kSampleRate,
                           benchmark::Counter::kIsIterationInvariantRate);
    sonarith::SetLogSink(nullptr);
}
BENCHMARK(SpectrumEngineRealTime)
    ->Arg(kFirstRunSpectrumFftSize)
    ->Arg(kSpectrumLargestFftSize)
    ->Unit(benchmark::kMillisecond);

// Holds n complex values as 2n doubles, real part first. The fixed seed gives both transforms the
// same numbers at the same n.
std::vector<double> RandomComplex(std::int64_t n)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<double> sample(-32768.0, 32767.0);
    std::vector<double> data(std::size_t(2 * n));
    for (double& value : data)
        value = sample(random);
    return data;
}

void ComplexFFTTransform(benchmark::State& state)
{
    const std::int64_t n = state.range(0);
    const std::vector<double> input = RandomComplex(n);
    std::vector<double> data = input;
    for (auto _ : state) {
        // The transform overwrites its input, so each iteration starts from a fresh copy, made off
        // the clock; without it the next one would transform the last result.
        state.PauseTiming();
        data = input;
        state.ResumeTiming();
        ComplexFFT(data.data(), n, +1);
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(ComplexFFTTransform)->Arg(1024)->Arg(16384)->Arg(131072)->Unit(benchmark::kMicrosecond);

// FFTW's plan is made once, with its default effort for repeated use (FFTW_MEASURE).
void FFTWComplexTransform(benchmark::State& state)
{
    const int n = int(state.range(0));
    fftw_complex* in = fftw_alloc_complex(std::size_t(n));
    fftw_complex* out = fftw_alloc_complex(std::size_t(n));
    // Planning with FFTW_MEASURE overwrites both arrays, so the input is filled in only
    // afterwards. FFTW_BACKWARD is the exponent sign +1, the value ComplexFFT is given above.
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_BACKWARD, FFTW_MEASURE);
    const std::vector<double> input = RandomComplex(n);
    for (int i = 0; i < n; ++i) {
        in[i][0] = input[std::size_t(2 * i)];
        in[i][1] = input[std::size_t(2 * i + 1)];
    }
    // No refill is needed here: this out-of-place complex transform leaves its input intact.
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}
BENCHMARK(FFTWComplexTransform)->Arg(1024)->Arg(16384)->Arg(131072)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
