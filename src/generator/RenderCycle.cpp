#include "generator/RenderCycle.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "generator/Generator.h"
#include "base/NumericConversions.h"
#include "generator/PeriodicSynthesis.h"
#include "generator/SampleArithmetic.h"
#include "generator/SweepSynthesis.h"
#include "recorder/RecordTap.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

constexpr double kMinFreq = 0.1;
constexpr double kMaxFreq = 22000.0;
constexpr double kMaxPhase = 360.0;

// A row as the render cycle takes it at the start of the buffer. Every use within the buffer
// (voice count, which channels play) sees the same values.
struct Row {
    WaveformType type = kWaveformOff;
    double freq = 0.0;
    double phase = 0.0;
    bool on = false;
};

// The frames of the record that fit in the buffer: as the stream's format says, as 16-bit
// samples of its channels, and as the record tap reads them (two 16-bit channels).
std::uint32_t FramesThatFit(const StreamRecord& record, const AudioQueueBuffer& buffer)
{
    const std::uint64_t bytesPerFrame =
        std::max({std::uint64_t{record.mBytesPerFrame},
                  std::uint64_t{record.mChannelsPerFrame} * sizeof(std::int16_t),
                  std::uint64_t{kRecordBytesPerFrame}});
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(record.frameCount, buffer.audioDataBytesCapacity / bytesPerFrame));
}

void AddChannel(Generator& generator, int channel, const Row& row, double voices,
                std::int16_t* samples, int sampleCount)
{
    GeneratorBank& bank = generator.bank;
    const double left = bank.volL[channel].load(relaxed) / voices;
    const double right = bank.volR[channel].load(relaxed) / voices;
    double acc = bank.phaseAcc[channel].load(relaxed);
    switch (row.type) {
    case kWaveformSine:
        AddSine(samples, sampleCount, acc, row.freq, left, right, row.phase, generator.sineTable);
        break;
    case kWaveformSquare:
        AddSquare(samples, sampleCount, acc, row.freq, left, right, row.phase,
                  generator.sineTable);
        break;
    case kWaveformSawtooth:
        AddSawtooth(samples, sampleCount, acc, row.freq, left, right, row.phase);
        break;
    case kWaveformTriangle: {
        std::int32_t rising = bank.triangleRising[channel].load(relaxed);
        AddTriangle(samples, sampleCount, acc, rising, row.freq, left, right, row.phase);
        bank.triangleRising[channel].store(rising, relaxed);
        break;
    }
    case kWaveformPulse:
        // A Pulse channel ignores its phase setting.
        AddPulse(samples, sampleCount, acc, row.freq, left, right, 0.0);
        break;
    case kWaveformWhite:
    case kWaveformPink:
        AddNoise(samples, sampleCount, row.type == kWaveformPink ? kNoisePink : kNoiseWhite, left,
                 right, generator.twister, generator.pinkFilter);
        return;
    default:
        return;
    }
    bank.phaseAcc[channel].store(acc, relaxed);
}

// Fills sampleCount samples with the negated mix of the enabled channels and the sweep.
void Mix(Generator& generator, std::int16_t* samples, int sampleCount)
{
    GeneratorBank& bank = generator.bank;
    const ChannelRows& rows = generator.rows;
    std::array<Row, kChannelCount> taken;
    double voices = 0.0;
    for (int i = 0; i < kChannelCount; ++i) {
        Row& row = taken[i];
        row.type = rows.typeIndex[i].load(relaxed);
        row.freq = sonarith::ClampReading(rows.freqValue[i].load(relaxed), kMinFreq, kMaxFreq);
        row.phase = sonarith::ClampReading(rows.phaseValue[i].load(relaxed), -kMaxPhase, kMaxPhase);
        row.on = rows.enabledState[i].load(relaxed) > 0;
        bank.genType[i].store(row.type, relaxed);
        bank.freq[i].store(row.freq, relaxed);
        bank.phase[i].store(row.phase, relaxed);
        if (row.on)
            voices += 1;
    }
    SweepSettings& sweep = generator.sweepSettings;
    const bool sweepCounted = sweep.sweepEnabled.load(relaxed) != 0;
    if (sweepCounted)
        voices += 1;

    std::fill(samples, samples + sampleCount, std::int16_t{0});
    // The voices write whole frames of two samples.
    const int frameSamples = sampleCount - sampleCount % 2;
    for (int i = 0; i < kChannelCount; ++i) {
        const Row& row = taken[i];
        if (row.on && row.type >= kWaveformSine && row.type <= kWaveformPulse)
            AddChannel(generator, i, row, voices, samples, frameSamples);
    }
    // Called only when counted as a voice, so the division always has a voice to divide by.
    if (sweepCounted)
        AddSweep(samples, frameSamples, generator.sweepState, sweep, generator.sineTable,
                 sweep.sweepStart.load(relaxed), sweep.sweepEnd.load(relaxed),
                 sweep.sweepRate.load(relaxed), sweep.sweepAmplitudeLeft.load(relaxed) / voices,
                 sweep.sweepAmplitudeRight.load(relaxed) / voices);

    for (int i = 0; i < sampleCount; ++i)
        samples[i] = NegateSample(samples[i]);
}

} // namespace

void RenderOutputBuffer(void* context, const StreamRecord& record, AudioQueue& queue,
                        AudioQueueBuffer& buffer)
{
    Generator& generator = *static_cast<Generator*>(context);
    ApplyPendingRequests(generator);

    const std::uint32_t frames = FramesThatFit(record, buffer);
    buffer.audioDataByteSize = frames * record.mBytesPerFrame;
    auto* samples = reinterpret_cast<std::int16_t*>(buffer.audioData);
    const int sampleCount = static_cast<int>(frames * record.mChannelsPerFrame);
    Mix(generator, samples, sampleCount);
    // Before the tap: a recording holds what is played.
    if (generator.outputMuted.load(std::memory_order_relaxed))
        std::fill_n(samples, sampleCount, std::int16_t{0});

    if (RecordRing* ring = generator.recordRing.load(std::memory_order_acquire))
        RecordTap(*ring, frames, samples);
    queue.Enqueue(buffer);
}
