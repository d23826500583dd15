/*
 * Checks how stereo input buffers become averaged power spectra. Feed drives the whole path
 * through the input callback: frames are mixed into the capture ring, and steps run while more
 * than one block is waiting. Step bypasses the callback and runs a single block, for tests that
 * count blocks one by one. The tests then read ring positions, block count and power straight from
 * the engine, while the counting queue and view tell how often a buffer was handed back and a
 * redraw requested.
 */
#include "spectrum/SpectrumEngine.h"

#include "audio/StreamProfile.h"
#include "support/CountingView.h"
#include "support/LogCapture.h"
#include "support/StreamBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A quarter of a second at 44100 Hz. Leftovers expected below follow from it, such as 2 * 11025 -
// 16384 = 5666.
constexpr std::uint32_t kFrames = 11025;
constexpr std::uint32_t kBytesPerFrame = 4;

class SpectrumEngineTest : public ::testing::Test {
protected:
    SpectrumEngineTest() { engine->state.plotView = &view; }

    // Hands the engine one input buffer of constant frames, as the input stream does.
    void Feed(std::int16_t left, std::int16_t right)
    {
        EXPECT_EQ(FeedConstantFrames(SpectrumInputCallback, engine.get(), queue, left, right, kFrames),
                  kFrames * kBytesPerFrame);
    }

    // Puts `count` samples of value `value` into the ring without running any step.
    void Write(std::int16_t value, std::int32_t count)
    {
        // The value counts as already mixed: Write(40, n) stores 40s, while Feed(40, 40) stores
        // 80s.
        for (std::int32_t i = 0; i < count; ++i)
            engine->ring.Append(value);
    }

    // Writes one block and runs the step directly, because the callback starts none with exactly N
    // samples waiting. settings.fftSize must be a size from the table, or the amount written would
    // differ from the block length.
    void Step(std::int16_t value)
    {
        Write(value, std::int32_t(engine->settings.fftSize));
        ProcessSpectrumBlock(*engine);
    }

    // A test that replaces the engine must set plotView again if it counts redraws.
    std::unique_ptr<SpectrumEngine> engine = std::make_unique<SpectrumEngine>();
    CountingQueue queue;
    CountingView view;
};

TEST_F(SpectrumEngineTest, StartsWithAZeroPowerArrayOfTwiceTheLargestSize)
{
    ASSERT_EQ(engine->state.power.size(), 262'144u);
    for (double value : engine->state.power)
        ASSERT_EQ(value, 0.0);
    EXPECT_EQ(engine->settings.fftSize, 32768);
}

TEST_F(SpectrumEngineTest, RingIndicesWrapAfterTheLastSample)
{
    EXPECT_EQ(CaptureRing::Next(0), 1);
    EXPECT_EQ(CaptureRing::Next(499'998), 499'999);
    EXPECT_EQ(CaptureRing::Next(499'999), 0);

    // Ten samples fit in slots 499990 to 499999 and the other 11015 continue at slot 0, so
    // writePos ends at 11015.
    engine->ring.writePos = engine->ring.readPos = 499'990;
    engine->settings.fftSize = 16384;
    Feed(3, 4);
    EXPECT_EQ(engine->ring.writePos, 499'990 + 11025 - 500'000);
    EXPECT_EQ(engine->ring.samples[499'999], 7);
    EXPECT_EQ(engine->ring.samples[0], 7);
    EXPECT_EQ(engine->ring.Waiting(), 11025);
}

TEST_F(SpectrumEngineTest, SecondBufferAtSize16384RunsOneStepAndLeaves5666)
{
    engine->settings.fftSize = 16384;
    engine->settings.numAvg = 1;
    Feed(100, 100);
    EXPECT_EQ(engine->state.builtSize, 0);
    EXPECT_EQ(engine->ring.Waiting(), 11025);
    EXPECT_EQ(view.redraws, 0);

    // Now 22050 samples wait: one step takes 16384, and the rest is too short for another. The
    // buffer goes back to the queue on both calls, whether or not a step ran.
    Feed(100, 100);
    EXPECT_EQ(engine->state.builtSize, 16384);
    EXPECT_EQ(engine->ring.Waiting(), 5666);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(queue.enqueued, 2);
}

TEST_F(SpectrumEngineTest, ExactlyNWaitingStartsNoStep)
{
    engine->settings.fftSize = 16384;
    // 5359 samples already wait, across the end of the ring.
    engine->ring.readPos = 500'000 - (16384 - 11025);
    // writePos is still 0, so 5359 + 11025 gives exactly 16384 waiting. A step needs more than N,
    // so this block runs only when the next buffer arrives.
    Feed(1, 1);
    EXPECT_EQ(engine->ring.Waiting(), 16384);
    EXPECT_EQ(view.redraws, 0);

    Feed(1, 1);
    EXPECT_EQ(engine->ring.Waiting(), 11025);
    EXPECT_EQ(view.redraws, 1);
}

TEST_F(SpectrumEngineTest, EveryStepTransformsWhenNumAvgIsOneOrLess)
{
    for (std::int32_t numAvg : {1, 0, -5}) {
        engine = std::make_unique<SpectrumEngine>();
        engine->state.plotView = &view;
        view.redraws = 0;
        engine->settings.fftSize = 64;
        engine->settings.numAvg = numAvg;
        Feed(1, 2);
        // 11025 samples: 172 steps of 64, leaving 17.
        EXPECT_EQ(view.redraws, 172) << "numAvg " << numAvg;
        EXPECT_EQ(engine->ring.Waiting(), 17);
    }
}

TEST_F(SpectrumEngineTest, MixesFramesIntoTheExactSumOfLeftAndRight)
{
    // Neither wrapped to 16 bits, nor halved, nor saturated.
    const struct {
        std::int16_t left, right;
        MixedSample mixed;
    } cases[] = {
        {20000, 20000, 40000}, {-20000, -20000, -40000}, {32767, 1, 32768}, {32767, 32767, 65534},
        {-32768, -32768, -65536}, {-32768, 32767, -1}, {-1, 1, 0}, {5, -12, -7},
    };
    engine->settings.fftSize = 131072;  // no step runs: the ring keeps what was written
    for (const auto& c : cases) {
        // Taken before Feed moves writePos on. Eight buffers make 88200 samples, which stays below
        // the block size.
        const std::int32_t at = engine->ring.writePos;
        Feed(c.left, c.right);
        EXPECT_EQ(engine->ring.samples[std::size_t(at)], c.mixed) << c.left << " + " << c.right;
    }
}

TEST_F(SpectrumEngineTest, ConstantInputPutsAllPowerInBinZero)
{
    constexpr double kN = 16384;
    const struct {
        std::int16_t left, right;
        double mixed;
    } cases[] = {{100, 200, 300}, {32767, 32767, 65534}, {-32768, -32768, -65536}};
    for (const auto& c : cases) {
        engine = std::make_unique<SpectrumEngine>();
        engine->state.plotView = &view;
        view.redraws = 0;
        engine->settings.fftSize = kN;
        Feed(c.left, c.right);
        Feed(c.left, c.right);
        ASSERT_EQ(view.redraws, 1);
        const std::vector<double>& power = engine->state.power;
        // Exact equality holds because N is a power of two and these sums and their squares fit a
        // double without rounding. The other bins only have to vanish relative to bin 0.
        EXPECT_EQ(power[0], (kN * c.mixed) * (kN * c.mixed)) << c.mixed;
        for (std::size_t k = 1; k < std::size_t(kN); ++k)
            ASSERT_LT(power[k], 1e-12 * power[0]) << c.mixed << " bin " << k;
    }
}

TEST_F(SpectrumEngineTest, SilenceGivesZeroPower)
{
    engine->settings.fftSize = 8192;
    engine->settings.windowType = kWindowFlatTop;
    // Filled with ones so that the zeros checked below must have been written by the step.
    engine->state.power.assign(engine->state.power.size(), 1.0);
    Feed(0, 0);
    ASSERT_EQ(view.redraws, 1);
    for (std::size_t k = 0; k < 8192; ++k)
        ASSERT_EQ(engine->state.power[k], 0.0) << "bin " << k;
}

TEST_F(SpectrumEngineTest, LoweringNumAvgDividesByTheBlocksActuallySummed)
{
    constexpr std::int16_t kValue = 40;
    engine->settings.fftSize = 64;
    engine->settings.numAvg = 10;
    for (int i = 0; i < 5; ++i)
        Step(kValue);
    EXPECT_EQ(engine->state.blockCount, 5);
    EXPECT_EQ(view.redraws, 0);

    engine->settings.numAvg = 3;
    // This is the sixth block, already past the new limit of 3. The average therefore has to close
    // on a count at or above numAvg, not only on an equal one.
    Step(kValue);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(engine->state.blockCount, 0);
    // Six blocks of 40 divided by 6 is 40 again; divided by 3 it would be 80.
    EXPECT_EQ(engine->state.power[0], (64.0 * kValue) * (64.0 * kValue));
}

TEST_F(SpectrumEngineTest, ChangingTheSizeRestartsTheAverage)
{
    engine->settings.fftSize = 64;
    engine->settings.numAvg = 3;
    Step(1000);
    Step(1000);
    ASSERT_EQ(engine->state.blockCount, 2);

    engine->settings.fftSize = 128;
    // The new size drops the two blocks of 1000 and counts this one as the first, so the redraw
    // comes with the third block of 128.
    Step(10);
    EXPECT_EQ(engine->state.builtSize, 128);
    EXPECT_EQ(engine->state.blockCount, 1);
    Step(10);
    EXPECT_EQ(view.redraws, 0);
    Step(10);
    EXPECT_EQ(view.redraws, 1);
    // Nothing of the 64-sample blocks is left in the accumulator.
    EXPECT_EQ(engine->state.power[0], (128.0 * 10) * (128.0 * 10));
    EXPECT_LT(engine->state.power[1], 1e-12 * engine->state.power[0]);
}

TEST_F(SpectrumEngineTest, ChangingTheWindowWeightsTheAverageInProgress)
{
    constexpr double kValue = 500;
    constexpr std::int32_t kN = 1024;
    engine->settings.fftSize = kN;
    engine->settings.numAvg = 2;
    // This block is added under the initial window, yet the result is fully Hann-weighted, so the
    // window is applied to the finished average. Weighting each block on its own would give bin 0
    // about 0.75 * N * 500 instead of 0.5 * N * 500.
    Step(std::int16_t(kValue));
    engine->settings.windowType = kWindowHann;
    Step(std::int16_t(kValue));
    ASSERT_EQ(view.redraws, 1);
    EXPECT_EQ(engine->state.builtWindow, kWindowHann);
    // A Hann-weighted constant: bin 0 holds the window's sum N/2, bin 1 half of that.
    const std::vector<double>& power = engine->state.power;
    EXPECT_NEAR(power[0], std::pow(kValue * kN / 2, 2), 1e-6 * power[0]);
    EXPECT_NEAR(power[1], std::pow(kValue * kN / 4, 2), 1e-6 * power[0]);
    EXPECT_LT(power[2], 1e-12 * power[0]);
}

TEST_F(SpectrumEngineTest, FirstStepBuildsAStoredWindowTwice)
{
    // Capturing starts before the first step, and the whole list is compared, so a third build
    // would fail the test.
    LogCapture log;
    engine->settings.fftSize = 256;
    engine->settings.windowType = kWindowBlackman;
    Step(1);
    Step(1);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"BuildNewWindowCoeffs 6 N=256", "BuildNewWindowCoeffs 6 N=256"}));
}

TEST_F(SpectrumEngineTest, SizeOutsideTheTableRunsAtTheNearestValidSize)
{
    // An unset or damaged size would stop the callback's loop from ever ending (N = 0) or
    // make the engine write past its stores (N above 131072).
    const struct {
        // Nearest is meant by ratio: the border between 2048 and 4096 is 2048 * sqrt(2), about
        // 2896, so 2800 goes down and 3000 goes up.
        double fftSize;
        std::int32_t built;
    } cases[] = {{0, 64}, {std::nan(""), 64}, {1e9, 131072}, {2800, 2048}, {3000, 4096}};
    for (const auto& c : cases) {
        engine = std::make_unique<SpectrumEngine>();
        engine->settings.fftSize = c.fftSize;
        // Thirteen buffers hold 143325 samples, enough for even the largest size to run a step.
        for (int i = 0; i < 13; ++i)
            Feed(1, 1);
        EXPECT_EQ(engine->state.builtSize, c.built) << c.fftSize;
        EXPECT_LE(engine->ring.Waiting(), c.built) << c.fftSize;
    }
}

TEST_F(SpectrumEngineTest, NeverReadsPastTheBuffersCapacity)
{
    constexpr std::uint32_t kHeld = 100;
    std::vector<std::int16_t> samples(2 * kHeld, 9);
    AudioQueueBuffer buffer;
    buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
    buffer.audioDataBytesCapacity = kHeld * kBytesPerFrame;
    // The stream record announces 11025 frames, but the buffer holds 100. Only those 100 may reach
    // the ring, and the byte size is set to 400 to match.
    SpectrumInputCallback(engine.get(), MakeStreamRecord(kFrames), queue, buffer);
    EXPECT_EQ(engine->ring.writePos, std::int32_t(kHeld));
    EXPECT_EQ(buffer.audioDataByteSize, kHeld * kBytesPerFrame);
    EXPECT_EQ(queue.enqueued, 1);
}

} // namespace
