/*
 * Checks the tone analysis against signals summed from a sine, its harmonics and white noise, so
 * that every expected figure follows from the powers put in. The parameterised test compares
 * frequency, level, distortion and residual; the other one checks that input which is too short,
 * silent or clipped is refused with a message naming the reason. AnalyseTone returns either a
 * result or a string, and both tests assert which one before reading it.
 */
#include "KnownSystems.h"

#include "measure/ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using sonarith::measure::AnalyseTone;
using sonarith::measure::ToneResult;

// For ratios of amplitudes; the ratios of powers below take 10 * log10 instead.
double Db(double ratio)
{
    return 20 * std::log10(ratio);
}

// A tone with harmonics of known amplitudes and white noise of known RMS. The noise's share
// of the band is its variance times the band's share of half the rate.
struct ToneCase {
    double sampleRate;
    double seconds;
    double hz;
    double amplitude;
    std::vector<double> harmonics; // H2 upwards, re the amplitude
    double noiseRms;
};

void PrintTo(const ToneCase& known, std::ostream* out)
{
    *out << known.hz << " Hz at " << known.sampleRate << " Hz, noise " << known.noiseRms;
}

class ToneAnalysisTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneAnalysisTest, MatchesTheKnownTone)
{
    const ToneCase& known = GetParam();
    const auto length = std::size_t(known.seconds * known.sampleRate);
    std::vector<double> signal = WhiteNoise(length, known.noiseRms, 7);
    AddSine(signal, known.hz, known.amplitude, known.sampleRate, 0.3);
    double harmonicPower = 0;
    // Index 0 is H2, hence i + 2. Sines of different frequencies add by power, amplitude² / 2
    // each, whatever their phases.
    for (std::size_t i = 0; i < known.harmonics.size(); ++i) {
        const double amplitude = known.amplitude * known.harmonics[i];
        AddSine(signal, double(i + 2) * known.hz, amplitude, known.sampleRate, 1.1 * double(i));
        harmonicPower += amplitude * amplitude / 2;
    }
    // At 48 kHz the band from 20 Hz to 20 kHz holds 19980 / 24000 = 0.8325 of the noise power, at
    // 96 kHz half of that.
    const double noisePower = known.noiseRms * known.noiseRms * (20000 - 20) / (known.sampleRate / 2);
    const double fundamentalPower = known.amplitude * known.amplitude / 2;

    auto measured = AnalyseTone(signal, known.sampleRate);
    ASSERT_TRUE(std::holds_alternative<ToneResult>(measured)) << std::get<std::string>(measured);
    const ToneResult& tone = std::get<ToneResult>(measured);
    EXPECT_NEAR(tone.fundamentalHz, known.hz, 1e-3);
    EXPECT_NEAR(tone.levelDbfs, Db(known.amplitude), 0.01);
    // Without harmonics the expected THD would be the logarithm of zero.
    if (harmonicPower > 0) {
        EXPECT_NEAR(tone.thdDb, 10 * std::log10(harmonicPower / fundamentalPower), 0.1);
        // 0.1 dB is a factor of 1.0116, so 1.2 % is the same tolerance on the linear scale.
        EXPECT_NEAR(tone.thdPercent, 100 * std::sqrt(harmonicPower / fundamentalPower),
                    100 * std::sqrt(harmonicPower / fundamentalPower) * 0.012);
    }
    EXPECT_NEAR(tone.thdNDb, 10 * std::log10((harmonicPower + noisePower) / fundamentalPower), 0.2);
    // The dynamic range of AES17: the residual's own level.
    EXPECT_NEAR(tone.residualDbfs, 10 * std::log10(2 * (harmonicPower + noisePower)), 0.3);
    // The analysis may list more harmonics than were added; only the known ones are compared.
    ASSERT_GE(tone.harmonicsDb.size(), known.harmonics.size());
    for (std::size_t i = 0; i < known.harmonics.size(); ++i)
        EXPECT_NEAR(tone.harmonicsDb[i], Db(known.harmonics[i]), 0.1) << "H" << i + 2;
}

INSTANTIATE_TEST_SUITE_P(
    KnownTones, ToneAnalysisTest,
    ::testing::Values(
        // Bin-centred, then arbitrary frequencies; a converter's residual; AES17's -60 dBFS tone.
        ToneCase{48000, 2, 1000, 0.5, {1e-3, 3e-4, 1e-4}, 1e-6},
        ToneCase{48000, 2, 997.13, 0.891, {3e-3, 1e-3, 5e-4, 2e-4}, 1e-5},
        ToneCase{44100, 1.5, 3001.7, 0.25, {1e-2, 5e-3}, 1e-7},
        ToneCase{96000, 2, 123.4567, 0.7, {1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5}, 1e-8},
        ToneCase{48000, 2, 997, 0.001, {}, 3e-6}));

TEST(ToneAnalysisInputTest, RefusesWhatGivesNoFigure)
{
    // A twelfth of a second of an otherwise good tone, so that only its length can be refused.
    std::vector<double> shortTone(4000, 0.0);
    AddSine(shortTone, 1000, 0.5, 48000);
    std::vector<double> clipped(96000, 0.0);
    AddSine(clipped, 1000, 1.5, 48000);
    for (double& x : clipped)
        x = std::clamp(x, -1.0, 1.0);
    const struct {
        std::vector<double> samples;
        std::string says;
    } cases[] = {{shortTone, "too short"}, {std::vector<double>(96000, 0.0), "silent"}, {clipped, "clips"}};
    for (const auto& c : cases) {
        auto measured = AnalyseTone(c.samples, 48000);
        ASSERT_TRUE(std::holds_alternative<std::string>(measured)) << c.says;
        EXPECT_NE(std::get<std::string>(measured).find(c.says), std::string::npos) << std::get<std::string>(measured);
    }
}

} // namespace
