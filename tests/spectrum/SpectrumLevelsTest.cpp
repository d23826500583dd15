#include "spectrum/SpectrumLevels.h"

#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr std::int32_t kN = 4096;
constexpr double kBinWidth = 44100.0 / kN;
constexpr double kChannelFullScale = 32768;

// The peak readout's level of a sine of `amplitude` at `bin` (a bin number, not necessarily
// whole) analysed from `channels` under `window`.
double PeakDbfs(WindowType window, InputChannels channels, double amplitude, double bin)
{
    auto engine = std::make_unique<SpectrumEngine>();
    engine->settings.fftSize = kN;
    engine->settings.numAvg = 1;
    engine->settings.windowType = window;
    engine->channels = channels;
    for (int i = 0; i < kN; ++i)
        engine->ring.Append(MixedSample(std::lround(amplitude * std::sin(2 * std::numbers::pi * bin * i / kN))));
    ProcessSpectrumBlock(*engine);
    const std::optional<SpectrumPeak> peak = FindSpectrumPeak(LastTransformPower(*engine), {0, 22050});
    EXPECT_TRUE(peak);
    return peak ? LastTransformSineDbfs(*engine, peak->binPower, peak->offsetBins) : 0;
}

// How much lower a sine halfway between two bins reads in the window's strongest bin than one
// on a bin: the window's scalloping loss, from its coefficients.
double ScallopingLossDb(WindowType window)
{
    std::vector<double> coeffs(kN);
    BuildNewWindowCoeffs(window, kN, coeffs.data());
    std::complex<double> halfBin = 0;
    double sum = 0;
    for (int i = 0; i < kN; ++i) {
        halfBin += coeffs[std::size_t(i)] * std::polar(1.0, -std::numbers::pi * i / kN);
        sum += coeffs[std::size_t(i)];
    }
    return -20 * std::log10(std::abs(halfBin) / sum);
}

TEST(SpectrumLevels, AFullScaleSineReadsZeroDbfsOnTheChannelItIsOnUnderEveryWindow)
{
    // Left + Right adds the two channels: its full scale is a full-scale sine on both.
    struct Input {
        InputChannels channels;
        double fullScale;
    };
    for (WindowType window = kWindowRectangular; window <= kWindowFlatTop; ++window) {
        const double scallopingLossDb = ScallopingLossDb(window);
        for (const Input input : {Input{InputChannels::kLeft, kChannelFullScale},
                                  Input{InputChannels::kLeftPlusRight, 2 * kChannelFullScale}}) {
            for (const double dbfs : {0.0, -6.02, -40.0}) {
                SCOPED_TRACE(testing::Message() << "window " << window << ", channels " << int(input.channels)
                                                << ", " << dbfs << " dBFS");
                // On bin 700: far enough from its mirror that the window's leakage does not reach it.
                const double amplitude = (input.fullScale - 2) * std::pow(10, dbfs / 20);
                const double level = 20 * std::log10(amplitude / input.fullScale);
                EXPECT_NEAR(PeakDbfs(window, input.channels, amplitude, 700), level, 0.01);
                // Halfway between two bins, where the window loses most, the correction for the
                // tone's offset gives the level as on a bin; a quarter of the way, where the
                // peak's place is found less well under the wide-skirted windows, within the
                // window's scalloping loss.
                EXPECT_NEAR(PeakDbfs(window, input.channels, amplitude, 700.5), level, 0.01);
                EXPECT_NEAR(PeakDbfs(window, input.channels, amplitude, 700.25), level, scallopingLossDb + 0.01);
            }
        }
    }
}

TEST(SpectrumLevels, AFullScaleBinHoldsTheSineSharedWithItsMirror)
{
    EXPECT_EQ(FullScaleBinPower(512, 1.0, 32768), std::pow(512.0 * 32768 / 2, 2));
    EXPECT_EQ(FullScaleBinPower(4096, 0.5, 65536), std::pow(4096.0 * 0.5 * 65536 / 2, 2));
    EXPECT_NEAR(BinPowerDbfs(FullScaleBinPower(1024, 0.5, 32768) / 100, FullScaleBinPower(1024, 0.5, 32768)), -20,
                1e-12);
    EXPECT_EQ(BinPowerDbfs(0, 1), -INFINITY);
}

} // namespace
