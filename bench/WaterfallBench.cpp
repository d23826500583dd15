// The waterfall engine with its painter as a real-time factor: seconds of input turned into
// painted columns per second of CPU time, on a full 1536 x 1024 view.
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "base/Log.h"
#include "waterfall/WaterfallEngine.h"
#include "waterfall/WaterfallFirstRun.h"
#include "waterfall/WaterfallImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kBufferFrames = kInputFramesPerBuffer;
constexpr std::uint32_t kBufferBytes = kBufferFrames * sonarith::kBytesPerFrame;
constexpr std::size_t kDistinctBuffers = 16;

// A tone in noise on both channels, so the painter sees every level.
std::vector<std::int16_t> NoisyTone(std::size_t frames)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-2000, 2000);
    std::vector<std::int16_t> data(2 * frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto tone = std::int16_t(8000 * std::sin(2 * M_PI * 1000.0 * double(f) / sonarith::kSampleRate));
        data[2 * f] = std::int16_t(tone + noise(random));
        data[2 * f + 1] = std::int16_t(tone + noise(random));
    }
    return data;
}

// One iteration hands the engine one input buffer (0.25 s of audio), as the input stream does.
// The painter's log line is formatted for every line, as in the application, then dropped.
void WaterfallEngineRealTime(benchmark::State& state)
{
    sonarith::SetLogSink([](std::string_view) {});
    auto waterfall = std::make_unique<Waterfall>();
    WaterfallSettings& settings = waterfall->settings;
    settings.fftSizeLog2 = std::int32_t(state.range(0));
    settings.speedup = std::int32_t(state.range(1));
    settings.windowType = kFirstRunWaterfallWindow;
    settings.startHz = kFirstRunWaterfallStartHz;
    settings.endHz = kFirstRunWaterfallEndHz;
    settings.minDB = kWaterfallMinDBForUnset;
    settings.maxDB = kWaterfallMaxDBForUnset;
    settings.colorPlot = 0;
    WaterfallImage image(settings);
    image.setBounds(WaterfallImage::kWidth, WaterfallImage::kHeight);
    waterfall->image = &image;

    const StreamRecord record = MakeStreamRecord(kBufferFrames);
    ReuseQueue queue;
    std::vector<std::int16_t> input = NoisyTone(kDistinctBuffers * kBufferFrames);

    std::size_t next = 0;
    for (auto _ : state) {
        AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(input.data() + next * kBufferFrames * 2),
                                kBufferBytes, kBufferBytes};
        WaterfallInputCallback(waterfall.get(), record, queue, buffer);
        next = (next + 1) % kDistinctBuffers;
    }
    benchmark::DoNotOptimize(image.linesPainted());
    state.counters["realtime_x"] =
        benchmark::Counter(double(kBufferFrames) / sonarith::kSampleRate,
                           benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines"] = double(image.linesPainted());
    sonarith::SetLogSink(nullptr);
}
// First-run settings (N 8192, speedup 10), then the largest size at the same speedup and alone.
BENCHMARK(WaterfallEngineRealTime)
    ->Args({kFirstRunWaterfallFftSizeLog2, kFirstRunWaterfallSpeedup})
    ->Args({kMaxWaterfallFftLog2, kFirstRunWaterfallSpeedup})
    ->Args({kMaxWaterfallFftLog2, 1})
    ->Unit(benchmark::kMillisecond);

// The view's side: copying the whole image out of the store for one redraw.
void WaterfallImageCopy(benchmark::State& state)
{
    WaterfallSettings settings;
    WaterfallImage image(settings);
    std::vector<std::uint8_t> rgba(WaterfallImage::kStoreBytes);
    for (auto _ : state) {
        image.copyPixels(rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(WaterfallImageCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
