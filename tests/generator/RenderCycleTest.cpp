/*
 * Renders whole output buffers through RenderOutputBuffer and checks the samples, the generator's
 * state and the bytes passed on. A typical test fills a Generator's rows and levels with
 * SetChannel, renders through a RenderHarness and compares the result bit for bit. Each render
 * takes the rows into the bank, applies pending requests, mixes the enabled channels and the
 * sweep, and negates the sum. Phases, sweep state and requests live in the Generator and carry
 * over between buffers, so the order of Render calls matters. A few tests call RenderOutputBuffer
 * directly, to pass buffers and stream records the harness cannot make.
 */
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "recorder/RecordRing.h"

namespace {

// Used only as an input. NaN compares unequal to itself, so the expected values next to it have to
// be ordinary numbers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With no voice at all the buffer must still be cleared, given its full size and handed back once.
// 5000 frames of two samples make 10000 samples, or 20000 bytes.
TEST(RenderCycle, NothingEnabledGivesASilentBufferOfTheStreamsSize)
{
    Generator generator;
    RenderHarness harness;
    const auto samples = harness.Render(generator);
    EXPECT_EQ(samples.size(), 10000u);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(harness.buffer().audioDataByteSize, 20000u);
    EXPECT_EQ(harness.queue().enqueued, 1);
}

// A mix, described by what is switched on, and the first frames that leave the generator.
struct MixCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    // A plain function pointer: the lambdas below convert to it because they capture nothing. It
    // runs on a fresh Generator, before the only render.
    void (*setUp)(Generator&);
    std::vector<std::int16_t> expected; // interleaved, from the first frame
};

class FirstOutputFrames : public testing::TestWithParam<MixCase> {};

// The expected values follow from the table of 10000 entries. At 44100 frames per second, 1000 Hz
// advances 226.76 entries per frame, and the phase moves before the table is read. The first frame
// therefore reads entry 226 (4637) and the second entry 453 (9200), both negated on output.
TEST_P(FirstOutputFrames, AreTheNegatedMixToTheLastBit)
{
    Generator generator;
    GetParam().setUp(generator);
    RenderHarness harness;
    const auto samples = harness.Render(generator);
    // Only as many samples as the case lists are compared, so a case can stop after the first
    // frame when that already settles the point.
    const std::vector<std::int16_t> head(samples.begin(),
                                         samples.begin() + GetParam().expected.size());
    EXPECT_EQ(head, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, FirstOutputFrames,
    testing::Values(
        MixCase{"SineAlone",
                [](Generator& g) { SetChannel(g, 0, kWaveformSine, 1000.0, 1.0); },
                {-4637, -4637, -9200, -9200}},
        // The Off channel counts as a voice: the sine plays at half its level.
        MixCase{"EnabledOffChannelCounts",
                [](Generator& g) {
                    // Each voice is scaled by the number of voices and truncated, not rounded:
                    // 4637 / 2 = 2318.5 becomes 2318.
                    SetChannel(g, 0, kWaveformSine, 1000.0, 1.0);
                    SetChannel(g, 5, kWaveformOff, 1000.0, 1.0);
                },
                {-2318, -2318, -4600, -4600}},
        // A popup with nothing selected plays nothing but its checkbox still counts.
        MixCase{"NoSelectionCounts",
                [](Generator& g) {
                    // 32767 / 2 = 16383.5, truncated to 16383. Were the second channel not
                    // counted, this would be -32767.
                    SetChannel(g, 0, kWaveformSquare, 1000.0, 1.0);
                    SetChannel(g, 1, -1, 1000.0, 1.0);
                },
                {-16383, -16383}},
        MixCase{"UncheckedChannelIsSilent",
                [](Generator& g) { SetChannel(g, 0, kWaveformSine, 1000.0, 1.0, 0.0, false); },
                {0, 0, 0, 0}},
        // Channels are added in order, each sum truncated: 16383 + 16383 = 32766.
        MixCase{"TwoSquaresSum",
                [](Generator& g) {
                    // Channels 3 and 9 show that the voice count does not depend on which slots
                    // are used or on gaps between them.
                    SetChannel(g, 3, kWaveformSquare, 1000.0, 1.0);
                    SetChannel(g, 9, kWaveformSquare, 1000.0, 1.0);
                },
                {-32766, -32766}},
        // Beyond full scale the mix wraps: 65534 keeps its low 16 bits, -2, negated 2.
        MixCase{"WrapsAround",
                [](Generator& g) { SetChannel(g, 0, kWaveformSquare, 1000.0, 2.0); },
                {2, 2}},
        // -32768 is its own negation.
        MixCase{"MinusFullScaleStays",
                [](Generator& g) {
                    // The extra half keeps the product clear of a rounding error: 32768.5
                    // truncates to 32768, while a level of exactly 32768 / 32767 might come out
                    // just below and give 32767. As 16 bits, 32768 is -32768.
                    SetChannel(g, 0, kWaveformSquare, 1000.0, 32768.5 / 32767.0);
                },
                {-32768, -32768}},
        // Levels from a settings file are not validated: a sum beyond the 32-bit range
        // saturates (2^31 - 1 keeps -1 as its low 16 bits, negated 1), NaN adds as 0.
        MixCase{"HugeLevelSaturates",
                [](Generator& g) { SetChannel(g, 0, kWaveformSine, 1000.0, 1e300); },
                {1, 1, 1, 1}},
        MixCase{"NotANumberLevel",
                [](Generator& g) { SetChannel(g, 0, kWaveformSine, 1000.0, kNaN); },
                {0, 0, 0, 0}},
        MixCase{"LevelsPerSide",
                [](Generator& g) {
                    SetChannel(g, 0, kWaveformSquare, 1000.0, 1.0);
                    // Has to follow SetChannel, which writes the same level to both sides. The
                    // right side is then 32767 * 0.5 = 16383.5, truncated.
                    g.bank.volR[0] = 0.5;
                },
                {-32767, -16383}},
        // The sweep alone is one voice: at 11025 Hz it reads entries 2500, 5000, 7500, 0.
        MixCase{"SweepAloneAtFullAmplitude",
                [](Generator& g) {
                    SweepSettings& s = g.sweepSettings;
                    s.sweepStart = 11025.0;
                    s.sweepEnd = 11025.0;
                    s.sweepAmplitudeLeft = 1.0;
                    s.sweepAmplitudeRight = 1.0;
                    s.sweepEnabled = 1;
                    s.sweepLeftEnabled = 1;
                    s.sweepRightEnabled = 1;
                    // A fresh sweep state stands at 0 Hz, where the first frame would not advance
                    // the phase and would read entry 0. Starting at 11025 Hz gives 2500 entries
                    // per frame from the first frame on.
                    g.sweepState.sweepFreq = 11025.0;
                },
                {-32766, -32766, 0, 0, 32766, 32766, 0, 0}},
        // The sweep counts as a voice even when its left side is off.
        MixCase{"SweepCountsWithItsSidesOff",
                [](Generator& g) {
                    SetChannel(g, 0, kWaveformSquare, 1000.0, 1.0);
                    g.sweepSettings.sweepEnabled = 1;
                },
                {-16383, -16383}}),
    [](const testing::TestParamInfo<MixCase>& info) { return info.param.name; });

// Frequencies are held to 0.1 to 22000 Hz and phases to -360 to 360 degrees, with both limits
// allowed. NaN becomes 0.1 Hz and phase 0. The in-range values are exact in binary, so they can be
// compared with EXPECT_EQ after passing through unchanged.
TEST(RenderCycle, ClampsWhatItTakesFromTheRowsAndKeepsItInTheBank)
{
    struct Case {
        double freqField, phaseField, freq, phase;
    };
    const Case cases[] = {
        {0.0, 400.0, 0.1, 360.0},           {30000.0, -1000.0, 22000.0, -360.0},
        {kNaN, kNaN, 0.1, 0.0},             {440.25, -90.5, 440.25, -90.5},
        {-5.0, 360.0, 0.1, 360.0},
    };
    for (const Case& c : cases) {
        Generator generator;
        SetChannel(generator, 4, kWaveformTriangle, c.freqField, 1.0, c.phaseField);
        // A type beyond the known waveforms, on a channel that is not switched on: the render
        // cycle copies it to the bank as it is. Limiting the type is left to the code that opens a
        // settings file.
        generator.rows.typeIndex[11] = 9;
        RenderHarness harness;
        harness.Render(generator);
        EXPECT_EQ(generator.bank.freq[4], c.freq) << c.freqField;
        EXPECT_EQ(generator.bank.phase[4], c.phase) << c.phaseField;
        EXPECT_EQ(generator.bank.genType[4], kWaveformTriangle);
        EXPECT_EQ(generator.bank.genType[11], 9);
    }
}

// Follows from the lower frequency limit of 0.1 Hz. Two separate harnesses are needed because
// Render returns a view of the harness's own storage.
TEST(RenderCycle, ZeroHertzPlaysAsATenthOfAHertz)
{
    Generator atZero;
    Generator atTenth;
    SetChannel(atZero, 0, kWaveformSawtooth, 0.0, 1.0);
    SetChannel(atTenth, 0, kWaveformSawtooth, 0.1, 1.0);
    RenderHarness a;
    RenderHarness b;
    const auto zero = a.Render(atZero);
    const auto tenth = b.Render(atTenth);
    EXPECT_TRUE(std::equal(zero.begin(), zero.end(), tenth.begin()));
    // The left sample of the last frame. It shows that the two equal buffers are not merely both
    // silent.
    EXPECT_NE(zero[9998], 0);
}

TEST(RenderCycle, PulseIgnoresItsPhase)
{
    Generator plain;
    Generator shifted;
    SetChannel(plain, 0, kWaveformPulse, 1000.0, 1.0, 0.0);
    SetChannel(shifted, 0, kWaveformPulse, 1000.0, 1.0, 90.0);
    RenderHarness a;
    RenderHarness b;
    // The second buffer shows that the phase setting does not creep in through the state carried
    // over from the first one either.
    for (int buffer = 0; buffer < 2; ++buffer) {
        const auto x = a.Render(plain);
        const auto y = b.Render(shifted);
        EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin()));
    }
    // Negated: one-frame positive spikes on a negative level.
    EXPECT_EQ(a.Render(plain)[0], -32767);
}

// Splitting the same stretch of sound into buffers must not change a sample, so each waveform's
// running state has to survive the end of a buffer. The three waveforms have different offsets and
// frequencies that do not divide the sample rate evenly, so a restarted phase would show.
TEST(RenderCycle, PhasesRunOnFromBufferToBuffer)
{
    // One buffer of 10000 frames is two of 5000.
    Generator whole;
    Generator halves;
    for (Generator* g : {&whole, &halves}) {
        SetChannel(*g, 0, kWaveformSine, 1234.5, 1.0, 30.0);
        SetChannel(*g, 1, kWaveformTriangle, 77.0, 1.0, -45.0);
        SetChannel(*g, 2, kWaveformSawtooth, 3000.0, 1.0, 10.0);
    }
    RenderHarness big(2 * kBufferFrames);
    RenderHarness small;
    const auto all = big.Render(whole);
    std::vector<std::int16_t> joined;
    for (int i = 0; i < 2; ++i) {
        const auto part = small.Render(halves);
        // Copied at once, because the next Render on the same harness overwrites the storage that
        // part points to.
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(std::equal(all.begin(), all.end(), joined.begin()));
}

TEST(RenderCycle, PhaseResetZeroesTheAccumulatorsOnly)
{
    Generator generator;
    SetChannel(generator, 1, kWaveformTriangle, 500.0, 1.0);
    SweepSettings& sweep = generator.sweepSettings;
    sweep.sweepEnabled = 1;
    sweep.sweepReverse = 1;
    sweep.sweepStart = 20.0;
    sweep.sweepEnd = 200.0;
    // About 2.04 Hz per frame: the 180 Hz range is crossed in about 88 frames, so the sweep turns
    // many times in one buffer and its direction is real state by the end. The sides are not
    // switched on here, but the phase runs all the same.
    sweep.sweepRate = 90000.0;
    RenderHarness harness;
    harness.Render(generator);
    const double sweepFreq = generator.sweepState.sweepFreq;
    const std::int32_t direction = generator.sweepState.sweepDirection;
    const std::int32_t rising = generator.bank.triangleRising[1];
    // If the accumulators were still 0 after rendering, the checks after the reset would pass
    // without proving anything.
    ASSERT_NE(generator.bank.phaseAcc[1], 0.0);
    ASSERT_NE(generator.sweepState.sweepPhaseAcc, 0.0);

    // The request is only noted here. ApplyPendingRequests stands in for the start of the next
    // buffer, so the reset can be examined before any frame moves the phases again.
    RequestPhaseReset(generator);
    EXPECT_NE(generator.bank.phaseAcc[1], 0.0); // applied by the render thread, not here
    ApplyPendingRequests(generator);
    for (const auto& acc : generator.bank.phaseAcc)
        EXPECT_EQ(acc, 0.0);
    EXPECT_EQ(generator.sweepState.sweepPhaseAcc, 0.0);
    // Sweep frequency, sweep direction and the triangle's slope are left as they were: a reset
    // restarts the waves but not the course of the sweep.
    EXPECT_EQ(generator.sweepState.sweepFreq, sweepFreq);
    EXPECT_EQ(generator.sweepState.sweepDirection, direction);
    EXPECT_EQ(generator.bank.triangleRising[1], rising);
}

// The reset is applied before the first frame of the next buffer, and the channel's own 12 degree
// offset still holds afterwards, so the output repeats the very first buffer.
TEST(RenderCycle, BufferAfterAPhaseResetStartsFromPhaseZero)
{
    Generator generator;
    SetChannel(generator, 0, kWaveformSine, 1000.0, 0.5);
    SetChannel(generator, 6, kWaveformSquare, 345.0, 0.5, 12.0);
    RenderHarness harness;
    const auto rendered = harness.Render(generator);
    // A copy, since the two later renders reuse the storage behind rendered.
    const std::vector<std::int16_t> first(rendered.begin(), rendered.end());
    harness.Render(generator);
    RequestPhaseReset(generator);
    const auto afterReset = harness.Render(generator);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), afterReset.begin()));
}

TEST(RenderCycle, OneShotStartsFromTheStartAndCountsAsAVoiceUntilItsBufferEnds)
{
    Generator generator;
    SetChannel(generator, 0, kWaveformSquare, 1000.0, 1.0);
    SweepSettings& sweep = generator.sweepSettings;
    sweep.sweepStart = 20.0;
    sweep.sweepEnd = 20000.0;
    sweep.sweepRate = 90000.0; // amplitudes 0: silent, but a voice
    // Any value other than the start will do: the request must put the sweep back to 20 Hz, or the
    // frequency checks below fail.
    generator.sweepState.sweepFreq = 5000.0;
    RequestOneShot(generator);
    EXPECT_EQ(sweep.sweepEnabled, 0); // applied at the start of the next buffer

    RenderHarness harness;
    EXPECT_EQ(harness.Render(generator)[0], -16383);
    EXPECT_EQ(sweep.sweepEnabled, 1);
    // 5000 moves of about 2.04 Hz from 20 Hz give about 10224 Hz. The tolerance allows for
    // rounding added up over the moves.
    EXPECT_NEAR(generator.sweepState.sweepFreq, 20.0 + 5000 * (90000.0 / 44100.0), 1e-6);
    // From 20 Hz the end is passed in frame 9791, in the second buffer.
    EXPECT_EQ(harness.Render(generator)[0], -16383);
    // The sweep switches itself off in mid-buffer, yet the voice count is fixed for the whole
    // buffer, so the square stays at half level until the next one. This avoids a jump in level
    // within a buffer.
    EXPECT_EQ(sweep.sweepEnabled, 0);
    EXPECT_EQ(generator.sweepState.oneShotActive, 0);
    // After passing the end the frequency returns to 20 Hz and goes on moving for the remaining
    // 209 frames, to about 446.5 Hz.
    EXPECT_NEAR(generator.sweepState.sweepFreq, 20.0 + (10000 - 9791) * (90000.0 / 44100.0),
                1e-9);
    // Only the size counts: the square is about 226.78 periods in, thus in its second half, where
    // the sign is reversed. Full level shows that the sweep is no longer counted.
    EXPECT_EQ(std::abs(harness.Render(generator)[0]), 32767);
}

TEST(RenderCycle, NeverWritesBeyondTheBuffersCapacity)
{
    // A record asking for more frames than the buffer holds fills only what fits.
    Generator generator;
    SetChannel(generator, 0, kWaveformSine, 1000.0, 1.0);
    constexpr std::uint32_t kCapacityFrames = 25;
    // Exactly as large as the capacity given to the buffer, 25 frames or 100 bytes, while the
    // record asks for 5000 frames.
    auto storage = std::make_unique<std::int16_t[]>(2 * kCapacityFrames);
    AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(storage.get()),
                            kCapacityFrames * sonarith::kBytesPerFrame, 0};
    CountingQueue queue;
    RenderOutputBuffer(&generator, MakeStreamRecord(kBufferFrames), queue, buffer);
    EXPECT_EQ(buffer.audioDataByteSize, kCapacityFrames * sonarith::kBytesPerFrame);
    EXPECT_EQ(storage[0], -4637);
    EXPECT_EQ(queue.enqueued, 1);
}

TEST(RenderCycle, AnOddSampleCountLeavesTheLastSampleToNoVoice)
{
    // One channel per frame and an odd frame count: voices write whole pairs only.
    Generator generator;
    SetChannel(generator, 0, kWaveformSquare, 1000.0, 1.0);
    // A nonzero marker, to tell samples that were cleared from samples that were never touched.
    constexpr std::int16_t kUntouched = 0x1234;
    std::vector<std::int16_t> storage(10, kUntouched);
    AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(storage.data()),
                            static_cast<std::uint32_t>(storage.size() * 2), 0};
    // Five frames of one 2-byte sample fill 10 of the 20 bytes. The voice writes two pairs, the
    // fifth sample is only cleared, and the other five keep the marker.
    StreamRecord mono = MakeStreamRecord(5);
    mono.mBytesPerFrame = 2;
    mono.mChannelsPerFrame = 1;
    CountingQueue queue;
    RenderOutputBuffer(&generator, mono, queue, buffer);
    EXPECT_EQ(buffer.audioDataByteSize, 10u);
    EXPECT_EQ(storage, (std::vector<std::int16_t>{-32767, -32767, -32767, -32767, 0, kUntouched,
                                                  kUntouched, kUntouched, kUntouched,
                                                  kUntouched}));
}

TEST(RenderCycle, HandsTheFinishedBufferToTheRecordTap)
{
    Generator generator;
    SetChannel(generator, 0, kWaveformSine, 1000.0, 1.0);
    // The generator holds a plain pointer, so the test owns the ring and must keep it alive
    // through the renders.
    auto ring = std::make_unique<RecordRing>();
    generator.recordRing = ring.get();
    RenderHarness harness;
    harness.Render(generator); // not recording: the tap keeps nothing
    EXPECT_EQ(ring->writeIndex, 0);

    ring->recording = true;
    const auto samples = harness.Render(generator);
    // The index counts bytes, not samples or frames, and starts from 0 because nothing was kept
    // before recording began.
    ASSERT_EQ(ring->writeIndex, 20000);
    EXPECT_EQ(std::memcmp(ring->storage.data(), samples.data(), 20000), 0);
}

// Muting silences what is played and recorded, buffer by buffer, while the mix runs on: a
// generator muted for a while plays on exactly as one that never was.
TEST(RenderCycle, MutedBuffersAreSilentAndTheSignalRunsOnUnderneath)
{
    // Covers several kinds of running state: oscillator phases, the noise of the pink channel and
    // a moving sweep. Both generators get the same setup, and the comparison relies on two fresh
    // generators producing the same noise.
    const auto setUp = [](Generator& generator) {
        SetChannel(generator, 0, kWaveformSine, 1000.0, 1.0, 30.0);
        SetChannel(generator, 1, kWaveformTriangle, 330.0, 0.5);
        SetChannel(generator, 2, kWaveformPink, 0.0, 0.25);
        generator.sweepSettings.sweepStart = 20.0;
        generator.sweepSettings.sweepEnd = 20000.0;
        generator.sweepSettings.sweepRate = 90000.0;
        generator.sweepSettings.sweepAmplitudeLeft = 1.0;
        generator.sweepSettings.sweepEnabled = 1;
        generator.sweepSettings.sweepLeftEnabled = 1;
    };
    Generator muted;
    Generator reference;
    setUp(muted);
    setUp(reference);
    auto ring = std::make_unique<RecordRing>();
    ring->recording = true;
    muted.recordRing = ring.get();
    RenderHarness mutedHarness;
    RenderHarness referenceHarness;

    // Starts unmuted, mutes two buffers in a row, then plays two more, so that a state frozen or
    // reset during the mute shows in the last two.
    const bool mutedBuffers[] = {false, true, true, false, false};
    for (std::size_t i = 0; i < std::size(mutedBuffers); ++i) {
        SCOPED_TRACE(i);
        muted.outputMuted = mutedBuffers[i];
        const auto played = mutedHarness.Render(muted);
        const auto expected = referenceHarness.Render(reference);
        const std::vector<std::int16_t> silence(expected.size(), 0);
        const std::vector<std::int16_t> heard(played.begin(), played.end());
        EXPECT_EQ(heard, mutedBuffers[i] ? silence : std::vector<std::int16_t>(expected.begin(), expected.end()));
        const std::int64_t recorded = ring->writeIndex;
        // writeIndex is the running total of bytes, so the last buffer lies in the 20000 bytes
        // before it. This offset holds as long as the 100000 bytes of all five buffers fit in the
        // ring's storage. A muted buffer is recorded as silence, not left out.
        EXPECT_EQ(std::memcmp(ring->storage.data() + recorded - 20000, played.data(), 20000), 0);
        // Compared in the muted buffers too, so a lag is caught where it arises and not only once
        // sound returns.
        EXPECT_EQ(muted.bank.phaseAcc[0].load(), reference.bank.phaseAcc[0].load());
        EXPECT_EQ(muted.sweepState.sweepFreq.load(), reference.sweepState.sweepFreq.load());
        EXPECT_EQ(muted.rows.freqValue[0].load(), 1000.0);
    }
    EXPECT_EQ(mutedHarness.queue().enqueued, 5);
}

} // namespace
