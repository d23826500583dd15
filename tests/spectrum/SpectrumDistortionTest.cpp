#include "spectrum/SpectrumDistortion.h"

#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kN = 16384;
constexpr double kAmplitude = 20000;

struct Stimulus {
    double toneBin;
    double secondDb;  // each harmonic re the tone; below −200: none
    double thirdDb;
    double noiseDb;   // the white noise's RMS re the tone's
};

double Amplitude(double db)
{
    return db < -200 ? 0 : kAmplitude * std::pow(10, db / 20);
}

// What the readout shows of the stimulus under the window: THD and THD+N in dB, none when it
// finds no dominant tone.
std::optional<SpectrumDistortion> Measured(WindowType window, const Stimulus& s)
{
    auto engine = std::make_unique<SpectrumEngine>();
    engine->settings.fftSize = kN;
    engine->settings.numAvg = 1;
    engine->settings.windowType = window;
    engine->channels = InputChannels::kLeft;
    std::mt19937 random(7);
    // Uniform noise of RMS r spans ±r √3.
    std::uniform_real_distribution<double> noise(-std::sqrt(3.0), std::sqrt(3.0));
    const double noiseRms = Amplitude(s.noiseDb) / std::numbers::sqrt2;
    for (int i = 0; i < kN; ++i) {
        const double phase = 2 * std::numbers::pi * s.toneBin * i / kN;
        const double x = kAmplitude * std::sin(phase) + Amplitude(s.secondDb) * std::sin(2 * phase + 0.3) +
                         Amplitude(s.thirdDb) * std::sin(3 * phase + 1.1) + noiseRms * noise(random);
        engine->ring.Append(MixedSample(std::lround(x)));
    }
    ProcessSpectrumBlock(*engine);
    const std::span<const double> power = LastTransformPower(*engine);
    const std::optional<SpectrumPeak> peak = FindSpectrumPeak(power, {0, 22050});
    if (!peak)
        return std::nullopt;
    return ToneDistortion(power, window, peak->frequencyHz / (44100.0 / kN));
}

double Db(double ratio)
{
    return 20 * std::log10(ratio);
}

// How deep each window lets the readout reach: the THD+N a pure tone anywhere between two
// bins reads at most (its quantization to 16 bits alone reads −94 dB).
struct Depth {
    WindowType window;
    double thdPlusNoiseDb;
};
constexpr Depth kDepths[] = {{kWindowHann, -88},     {kWindowCosine, -59},  {kWindowLanczos, -59},
                             {kWindowBlackman, -92}, {kWindowNuttall, -93}, {kWindowBlackmanNuttall, -81},
                             {kWindowFlatTop, -75}};

TEST(SpectrumDistortion, TonesWithKnownHarmonicsAndNoiseReadTheirThdAndThdPlusNoise)
{
    struct Case {
        Stimulus stimulus;
        double thdDb;
        double thdPlusNoiseDb;  // with the 16-bit quantization
    };
    const Case cases[] = {
        {{1116.0, -50, -60, -70}, -49.586, -49.547},
        {{1116.25, -50, -60, -300}, -49.586, -49.586},
        {{1116.5, -300, -70, -75}, -70.0, -68.80},
        {{371.4, -40, -300, -300}, -40.0, -40.0},
        {{2500.7, -300, -300, -50}, -300, -50.0},
    };
    for (const Depth depth : kDepths) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "window " << depth.window << ", tone at bin " << c.stimulus.toneBin);
            const std::optional<SpectrumDistortion> read = Measured(depth.window, c.stimulus);
            ASSERT_TRUE(read);
            // The leakage below the window's depth adds to what the stimulus holds; the noise's
            // own power departs from its RMS by a few tenths of a per cent in one block.
            const auto allowance = [&](double db) {
                return 10 * std::log10(1 + std::pow(10, (depth.thdPlusNoiseDb - db) / 10)) + 0.15;
            };
            if (c.thdDb > -200) {
                EXPECT_NEAR(Db(read->thd), c.thdDb, allowance(c.thdDb));
            } else {
                EXPECT_LT(Db(read->thd), -100);
            }
            EXPECT_NEAR(Db(read->thdPlusNoise), c.thdPlusNoiseDb, allowance(c.thdPlusNoiseDb));
        }
    }
}

TEST(SpectrumDistortion, APureToneReadsNoDeeperThanTheWindowAllows)
{
    for (const Depth depth : kDepths) {
        for (const double bin : {1116.0, 1116.25, 1116.5, 1116.8}) {
            SCOPED_TRACE(testing::Message() << "window " << depth.window << ", tone at bin " << bin);
            const std::optional<SpectrumDistortion> read = Measured(depth.window, {bin, -300, -300, -300});
            ASSERT_TRUE(read);
            EXPECT_LT(Db(read->thd), -100);
            EXPECT_LT(Db(read->thdPlusNoise), depth.thdPlusNoiseDb);
        }
    }
}

TEST(SpectrumDistortion, NoneWithoutADominantToneOrUnderAWindowThatLeaksTooFar)
{
    // Noise 5 dB below the tone: a tenth of its power is the most a dominant tone lets by.
    EXPECT_FALSE(Measured(kWindowHann, {1116.25, -300, -300, -5}));
    EXPECT_TRUE(Measured(kWindowHann, {1116.25, -300, -300, -11}));
    for (const WindowType window : {WindowType(kWindowRectangular), WindowType(kWindowHamming), WindowType(kWindowTukey), WindowType(12)})
        EXPECT_FALSE(Measured(window, {1116.0, -60, -300, -300})) << window;
    // A tone whose band reaches the DC's or N ÷ 2.
    EXPECT_FALSE(Measured(kWindowHann, {40.0, -60, -300, -300}));
    EXPECT_FALSE(Measured(kWindowHann, {8180.0, -300, -300, -300}));
}

} // namespace
