#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AudioFormat.h"
#include "support/LogCapture.h"
#include "WaterfallFixture.h"

namespace {

std::vector<std::uint8_t> CopyOf(const WaterfallImage& image)
{
    std::vector<std::uint8_t> rgba(WaterfallImage::kStoreBytes);
    image.copyPixels(rgba.data());
    return rgba;
}

std::uint8_t Alpha(const std::vector<std::uint8_t>& rgba, int row, int column)
{
    return rgba[std::size_t(row) * WaterfallImage::kBytesPerRow + column * 4 + 3];
}

// The overlapped path as it was first written, moving its history of pairs (sample, 0) by
// `advance` pairs for every line: the reference for the engine, which reads each line's
// window from one stream of the block's samples. Returns the last line's magnitudes.
std::vector<double> MovedHistoryBlock(std::vector<float>& history, std::vector<float>& weighted,
                                      const std::vector<MixedSample>& samples, const std::vector<double>& coeffs,
                                      std::int32_t log2N, std::int32_t speedup)
{
    const std::int64_t n = std::int64_t{1} << log2N;
    const double nd = double(n);
    const auto advance = static_cast<std::int64_t>(nd / speedup);
    const auto kept = static_cast<std::int64_t>(nd - nd / speedup);
    std::vector<double> magnitudes(static_cast<std::size_t>(n));
    RealFFT fft;
    std::size_t next = 0;
    for (std::int32_t j = 0; j < speedup; ++j) {
        std::memmove(history.data(), history.data() + 2 * advance, sizeof(float) * 2 * std::size_t(kept));
        for (std::int64_t i = 0; i < advance; ++i) {
            history[std::size_t(2 * (kept + i))] = static_cast<float>(samples[next++]);
            history[std::size_t(2 * (kept + i) + 1)] = 0.0f;
        }
        for (std::int64_t k = 0; k < n; ++k)
            weighted[std::size_t(k)] = static_cast<float>(0.5 * coeffs[std::size_t(k)] * history[std::size_t(2 * k)]);
        fft.Transform(weighted.data(), log2N);
        for (std::int64_t k = 0; k < n; ++k) {
            const float re = weighted[std::size_t(2 * k)], im = weighted[std::size_t(2 * k + 1)];
            magnitudes[std::size_t(k)] = std::sqrt(double(re * re + im * im));
        }
    }
    return magnitudes;
}

// Blocks at speedups that divide N and that do not, after the single path and after other
// sizes have left their values in the stores: the engine's lines and the history it leaves
// are the reference's, to the bit.
TEST(WaterfallEngine, OverlappedLinesAreThoseOfAHistoryMovedLineByLine)
{
    const LogCapture quiet;
    auto waterfall = std::make_unique<Waterfall>();
    waterfall->settings.windowType = kWindowHann;
    WaterfallEngineState& engine = waterfall->engine;
    std::mt19937 random(4);
    std::uniform_int_distribution<MixedSample> sample(-65536, 65534);
    const struct {
        std::int32_t log2N, speedup;
    } blocks[] = {{13, 10}, {13, 10}, {13, 7}, {13, 1},    {13, 3}, {12, 10},
                  {13, 10}, {12, 5},  {13, 1}, {12, 1536}, {13, 2}};
    for (const auto& block : blocks) {
        SCOPED_TRACE(testing::Message() << "2^" << block.log2N << " speedup " << block.speedup);
        engine.log2SampleLength = block.log2N;
        engine.waterfallFftLen = double(std::int64_t{1} << block.log2N);
        engine.fft.Release();
        waterfall->settings.speedup = block.speedup;
        std::vector<MixedSample> samples(std::size_t{1} << block.log2N);
        for (MixedSample& s : samples) {
            s = sample(random);
            waterfall->ring.Append(s);
        }
        std::vector<float> history = engine.history, weighted = engine.weighted;
        ProcessWaterfallBlock(*waterfall);
        if (block.speedup == 1)
            continue;
        const std::vector<double> magnitudes =
            MovedHistoryBlock(history, weighted, samples, engine.windowCoeffs, block.log2N, block.speedup);
        EXPECT_EQ(engine.history, history);
        EXPECT_TRUE(std::equal(magnitudes.begin(), magnitudes.end(), engine.magnitudes.begin()));
        waterfall->ring.readPos = waterfall->ring.writePos;
    }
}

TEST(WaterfallEngine, FirstBufferSwitchesSizeAndLeavesTheRemainderWaiting)
{
    WaterfallFixture fixture(13, 1);
    LogCapture log;
    fixture.Feed(100, 23);

    EXPECT_EQ(fixture.Lines(), 1u);
    EXPECT_EQ(fixture.Waiting(), 11025 - 8192);
    EXPECT_EQ(fixture.queue.enqueued, 1);
    EXPECT_EQ(fixture.view.redraws, 1);
    EXPECT_EQ(fixture.lastByteSize, 11025u * 4);
    const std::vector<std::string> expected = {
        "log2SampleLength=0  waterfallFftLen=8192",
        "setting log2SampleLength=13  waterfallFftLen=8192",
        "BuildNewWindowCoeffs 0 N=8192",
        "BufferMemory malloc: 8192",
        "vDSP_create_fftsetup  13",
    };
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
}

TEST(WaterfallEngine, ExactlyNWaitingSamplesWaitForTheNextBuffer)
{
    WaterfallFixture fixture(10, 1);
    fixture.Feed(1, 1, 1024);
    EXPECT_EQ(fixture.Lines(), 0u);
    EXPECT_EQ(fixture.Waiting(), 1024);
    fixture.Feed(1, 1, 1);
    EXPECT_EQ(fixture.Lines(), 1u);
    EXPECT_EQ(fixture.Waiting(), 1);
}

TEST(WaterfallEngine, MixesLeftAndRightIntoTheirExactSum)
{
    WaterfallFixture fixture(13, 1);
    fixture.Feed(20000, 20000, 4);
    EXPECT_EQ(fixture.waterfall->ring.samples[0], 40000);
    fixture.Feed(-32768, -32768, 1);
    EXPECT_EQ(fixture.waterfall->ring.samples[4], -65536);
}

TEST(WaterfallEngine, SpeedupTenConsumes8190AndPaintsTenColumnsOldestFirst)
{
    WaterfallFixture fixture(13, 10);
    fixture.image.setBounds(100, 8);
    fixture.Feed(1000, 0);
    EXPECT_EQ(fixture.Lines(), 10u);
    EXPECT_EQ(fixture.Waiting(), 11025 - 8190);
    // 819 new samples per step after 7372 kept ones: the last pair is never written.
    const std::vector<float>& history = fixture.waterfall->engine.history;
    EXPECT_EQ(history[2 * 8190], 1000.0f);
    EXPECT_EQ(history[2 * 8191], 0.0f);

    std::vector<std::uint8_t> rgba = CopyOf(fixture.image);
    const int bottom = WaterfallImage::kHeight - 1;
    EXPECT_EQ(Alpha(rgba, bottom, 89), 0);
    for (int x = 90; x < 100; ++x)
        EXPECT_EQ(Alpha(rgba, bottom, x), 255) << "column " << x;
    EXPECT_EQ(Alpha(rgba, bottom, 100), 0);

    // The next block scrolls those ten columns left by ten and paints ten new ones.
    fixture.Feed(1000, 0);
    EXPECT_EQ(fixture.Lines(), 20u);
    EXPECT_EQ(fixture.Waiting(), 2835 + 11025 - 8190);
    rgba = CopyOf(fixture.image);
    EXPECT_EQ(Alpha(rgba, bottom, 79), 0);
    for (int x = 80; x < 100; ++x)
        EXPECT_EQ(Alpha(rgba, bottom, x), 255) << "column " << x;
}

TEST(WaterfallEngine, ConstantInputAtSpeedupOneGivesTwiceNTimesTheSampleAtDC)
{
    WaterfallFixture fixture(13, 1);
    fixture.Feed(100, 23);  // mixed: 123
    const double n = 8192;
    const std::vector<double>& magnitudes = fixture.Magnitudes();
    EXPECT_NEAR(magnitudes[0], 2 * n * 123, 2 * n * 123 * 1e-6);
    for (int k = 1; k < 4096; ++k)
        ASSERT_LT(magnitudes[k], 1.0) << "bin " << k;
}

TEST(WaterfallEngine, ConstantInputOverlappedIsWeightedByOneHalf)
{
    WaterfallFixture fixture(13, 2);
    fixture.Feed(-100, -23);  // mixed: -123; the history is full of it from the second step
    const double n = 8192;
    const std::vector<double>& magnitudes = fixture.Magnitudes();
    EXPECT_NEAR(magnitudes[0], n * 123, n * 123 * 1e-6);
    for (int k = 1; k < 4096; ++k)
        ASSERT_LT(magnitudes[k], 1.0) << "bin " << k;
}

// Buffer `index` of a continuous tone at `hz`, `amplitude` on both channels, plus `noise`
// (uniform, up to that much either way, its own on each channel).
std::vector<std::int16_t> ToneBuffer(double hz, double amplitude, std::uint32_t index, int noise = 0)
{
    constexpr std::uint32_t kFrames = WaterfallFixture::kFramesPerBuffer;
    std::mt19937 random(index);
    std::uniform_int_distribution<int> spread(-noise, noise);
    std::vector<std::int16_t> samples(2 * kFrames);
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        const double t = double(index * kFrames + f) / sonarith::kSampleRate;
        const double tone = amplitude * std::sin(2 * M_PI * hz * t);
        samples[2 * f] = std::int16_t(std::lround(tone) + spread(random));
        samples[2 * f + 1] = std::int16_t(std::lround(tone) + spread(random));
    }
    return samples;
}

struct LineLevels {
    double peak;  // the strongest bin below half the sample rate
    double far;   // the highest level (6.25 ln v) 2 kHz and more from the tone, up to 20 kHz
};

// The last line of a waterfall fed four buffers of a 5 kHz tone at 16000 on both channels.
LineLevels ToneLevels(WindowType window, std::int32_t speedup)
{
    constexpr double kToneHz = 5000;
    WaterfallFixture fixture(13, speedup, window);
    for (std::uint32_t index = 0; index < 4; ++index)
        fixture.FeedFrames(ToneBuffer(kToneHz, 16000, index));
    const std::vector<double>& line = fixture.Magnitudes();
    LineLevels levels{0, 0};
    for (int k = 1; k < 4096; ++k) {
        const double hz = k * sonarith::kSampleRate / 8192;
        levels.peak = std::max(levels.peak, line[k]);
        if (std::abs(hz - kToneHz) >= 2000 && hz <= 20000)
            levels.far = std::max(levels.far, 6.25 * std::log(std::max(1.0, line[k])));
    }
    return levels;
}

TEST(WaterfallEngine, OverlappedLinesAreTaperedByTheChosenWindow)
{
    // Without a taper a tone leaks across the whole line; with one, what is left far from it
    // is the input's own rounding to 16 bits.
    EXPECT_GT(ToneLevels(kWindowRectangular, 10).far, 50);
    for (WindowType window : {kWindowHann, kWindowBlackmanNuttall}) {
        const LineLevels single = ToneLevels(window, 1);
        const LineLevels overlapped = ToneLevels(window, 10);
        EXPECT_LT(overlapped.far, 40) << kWindowTitles[window];
        EXPECT_LT(overlapped.far, single.far) << kWindowTitles[window];
        // Half the single path's magnitude, the overlapped path's level against it.
        EXPECT_NEAR(overlapped.peak / single.peak, 0.5, 1e-4) << kWindowTitles[window];
    }
}

TEST(WaterfallEngine, RectangularOverlappedLinesEqualThoseWeightedByMinusOneHalf)
{
    // Rectangular weights every sample by half of 1, +0.5; coefficients of -1 weight them by
    // -0.5. Every transformed value differs only in its sign, so every magnitude and pixel
    // must be the same.
    for (std::int32_t speedup : {3, 10}) {
        WaterfallFixture plain(13, speedup, kWindowRectangular);
        WaterfallFixture negated(13, speedup, kWindowRectangular);
        WaterfallEngineState& engine = negated.waterfall->engine;
        std::fill_n(engine.windowCoeffs.begin(), 8192, -1.0);  // weight 0.5 x -1 = -0.5
        engine.coeffsSize = 8192;
        engine.coeffsType = kWindowRectangular;
        for (std::uint32_t index = 0; index < 6; ++index) {
            const std::vector<std::int16_t> input = ToneBuffer(1234.5, 24000, index, 3000);
            plain.FeedFrames(input);
            negated.FeedFrames(input);
            for (std::size_t k = 0; k < 8192; ++k)
                ASSERT_EQ(plain.Magnitudes()[k], negated.Magnitudes()[k]) << "speedup " << speedup << " bin " << k;
        }
        EXPECT_EQ(plain.Lines(), 8u * speedup);  // 66150 samples: eight blocks of 8190
        EXPECT_EQ(CopyOf(plain.image), CopyOf(negated.image)) << "speedup " << speedup;
    }
}

TEST(WaterfallEngine, SizeSwitchBeforeCountingConsumesWaitingSamplesInNewBlocks)
{
    WaterfallFixture fixture(13, 1);
    fixture.Feed(5, 5);
    ASSERT_EQ(fixture.Waiting(), 2833);

    LogCapture log;
    fixture.waterfall->settings.fftSizeLog2 = 10;
    fixture.Feed(5, 5);
    // 2833 + 11025 = 13858 samples: thirteen blocks of 1024 leave 546.
    EXPECT_EQ(fixture.Lines(), 1u + 13);
    EXPECT_EQ(fixture.Waiting(), 546);
    EXPECT_EQ(fixture.waterfall->engine.waterfallFftLen.load(), 1024.0);
    EXPECT_EQ(log.Count("log2SampleLength=13  waterfallFftLen=8192"), 1);
    EXPECT_EQ(log.Count("setting log2SampleLength=10  waterfallFftLen=1024"), 1);
    EXPECT_EQ(log.Count("BuildNewWindowCoeffs 0 N=1024"), 1);
    EXPECT_EQ(log.Count("BufferMemory malloc: 1024"), 1);
    EXPECT_EQ(log.Count("vDSP_create_fftsetup  10"), 1);
}

TEST(WaterfallEngine, WindowTableIsRebuiltOnlyWhenTheTypeChanges)
{
    WaterfallFixture fixture(10, 1);
    LogCapture log;
    fixture.Feed(1, 2);
    fixture.Feed(1, 2);
    EXPECT_EQ(log.CountStartingWith("BuildNewWindowCoeffs"), 1);

    fixture.waterfall->settings.windowType = kWindowHann;
    fixture.Feed(1, 2);
    EXPECT_EQ(log.Count("BuildNewWindowCoeffs 1 N=1024"), 1);
    fixture.waterfall->settings.windowType = kWindowHann;
    fixture.Feed(1, 2);
    EXPECT_EQ(log.CountStartingWith("BuildNewWindowCoeffs"), 2);
}

TEST(WaterfallEngine, StoredValuesAreLimitedToWhatTheStoresAndImageHold)
{
    struct Case {
        std::int32_t requestedLog2, expectedLog2;
    } const sizes[] = {{INT32_MIN, 6}, {0, 6}, {5, 6}, {6, 6}, {13, 13}, {17, 17}, {18, 17}, {INT32_MAX, 17}};
    for (const Case& c : sizes)
        EXPECT_EQ(EffectiveFftSizeLog2(c.requestedLog2), c.expectedLog2) << c.requestedLog2;

    struct SpeedupCase {
        std::int32_t requested;
        std::int64_t fftLen;
        std::int32_t expected;
    } const speedups[] = {{INT32_MIN, 8192, 1}, {-3, 8192, 1}, {0, 8192, 1},  {10, 8192, 10},
                          {64, 64, 64},         {65, 64, 64},  {1536, 8192, 1536},
                          {1537, 8192, 1536},   {INT32_MAX, 131072, 1536}};
    for (const SpeedupCase& c : speedups)
        EXPECT_EQ(EffectiveSpeedup(c.requested, c.fftLen), c.expected) << c.requested << " at " << c.fftLen;
}

TEST(WaterfallEngine, OutOfRangeSettingsNeitherHangNorWriteOutsideAStore)
{
    {
        WaterfallFixture fixture(-7, 0);  // runs as 64 points, one line per block
        fixture.Feed(1, 1);
        EXPECT_EQ(fixture.waterfall->engine.log2SampleLength, 6);
        EXPECT_LE(fixture.Waiting(), 64);
        EXPECT_EQ(fixture.Lines(), std::uint64_t(11025 - fixture.Waiting()) / 64);
    }
    {
        WaterfallFixture fixture(3, INT32_MAX);  // 64 points, at most 64 lines of one sample each
        fixture.Feed(1, 1);
        EXPECT_LE(fixture.Waiting(), 64);
        EXPECT_EQ(fixture.Lines(), std::uint64_t(11025 - fixture.Waiting()));
    }
    {
        WaterfallFixture fixture(40, INT32_MAX);  // 131072 points, at most 1536 lines a block
        fixture.image.setBounds(1536, 4);
        for (int i = 0; i < 12; ++i)
            fixture.Feed(1, 1);
        EXPECT_EQ(fixture.waterfall->engine.log2SampleLength, 17);
        EXPECT_EQ(fixture.Lines(), 1536u);
        // A step advances trunc(131072 / 1536) = 85 samples.
        EXPECT_EQ(fixture.Waiting(), 12 * 11025 - 1536 * 85);
    }
}

} // namespace
