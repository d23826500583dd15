#include "KnownSystems.h"

#include "measure/NoiseAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using sonarith::measure::AnalyseNoise;
using sonarith::measure::NoiseResult;

NoiseResult Measure(const std::vector<double>& samples, double sampleRate)
{
    auto measured = AnalyseNoise(samples, sampleRate);
    if (auto* problem = std::get_if<std::string>(&measured))
        ADD_FAILURE() << *problem;
    return std::holds_alternative<NoiseResult>(measured) ? std::get<NoiseResult>(measured) : NoiseResult{};
}

// White noise of known RMS: the band holds its variance times the band's share of half the
// rate, in dBFS 3 dB above the RMS re full scale (a full-scale sine is 0 dBFS).
TEST(NoiseAnalysisTest, WhiteNoiseOfKnownRms)
{
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        for (const double rms : {1e-2, 3e-5}) {
            const std::vector<double> noise = WhiteNoise(std::size_t(10 * rate), rms, 11);
            const NoiseResult result = Measure(noise, rate);
            const double band = (std::min(20000.0, rate / 2) - 20) / (rate / 2);
            EXPECT_NEAR(result.rmsDbfs, 10 * std::log10(2 * rms * rms * band), 0.05) << rate << " " << rms;
        }
    }
}

// Tones at IEC 61672-1's exact base-ten frequencies read their level plus the standard's
// tabled A-weighting (given there to 0.1 dB).
TEST(NoiseAnalysisTest, AWeightingMatchesTheStandardsTable)
{
    const struct {
        int band; // f = 1000 × 10^((band - 30) / 10)
        double weightingDb;
    } table[] = {{14, -44.7}, {15, -39.4}, {18, -26.2}, {20, -19.1}, {24, -8.6}, {27, -3.2}, {30, 0.0},
                 {33, 1.2},   {36, 1.0},   {39, -1.1},  {40, -2.5},  {41, -4.3}, {42, -6.6}, {43, -9.3}};
    constexpr double kRate = 48000, kAmplitude = 0.1;
    for (const auto& row : table) {
        const double hz = 1000 * std::pow(10.0, (row.band - 30) / 10.0);
        std::vector<double> tone(std::size_t(2 * kRate), 0.0);
        AddSine(tone, hz, kAmplitude, kRate);
        const NoiseResult result = Measure(tone, kRate);
        EXPECT_NEAR(result.rmsDbfs, 20 * std::log10(kAmplitude), 0.01) << hz << " Hz";
        EXPECT_NEAR(result.rmsDbfsA - result.rmsDbfs, row.weightingDb, 0.051) << hz << " Hz";
        EXPECT_NEAR(result.peakDbfs, 20 * std::log10(kAmplitude), 0.01) << hz << " Hz";
    }
}

// A perfect loop's silence is all zeros: a result of minus infinity, which clipping is not.
TEST(NoiseAnalysisTest, ReadsADigitalZeroAsDigitalSilenceAndRefusesClipping)
{
    const NoiseResult zero = Measure(std::vector<double>(48000, 0.0), 48000);
    EXPECT_TRUE(zero.digitalSilence);
    for (const double level : {zero.rmsDbfs, zero.rmsDbfsA, zero.peakDbfs})
        EXPECT_EQ(level, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(zero.bandHighHz, 20000);

    // One step of a 16-bit converter is noise, however little.
    std::vector<double> oneStep(48000, 0.0);
    oneStep[100] = 1.0 / 32768;
    const NoiseResult step = Measure(oneStep, 48000);
    EXPECT_FALSE(step.digitalSilence);
    EXPECT_NEAR(step.peakDbfs, 20 * std::log10(1.0 / 32768), 1e-9);
    EXPECT_TRUE(std::isfinite(step.rmsDbfs));

    std::vector<double> clipped(48000, 0.0);
    clipped[10] = clipped[11] = 1.0;
    auto measured = AnalyseNoise(clipped, 48000);
    ASSERT_TRUE(std::holds_alternative<std::string>(measured));
    EXPECT_NE(std::get<std::string>(measured).find("clips"), std::string::npos);
}

} // namespace
