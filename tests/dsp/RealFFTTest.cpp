/*
 * Checks RealFFT's in-place transform of real floats in two ways: its packed output against a
 * direct sum in double precision, and its reuse of buffer and setup through the lines it logs.
 */
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/RealFFT.h"
#include "support/LogCapture.h"

namespace {

// The forward transform, with a negative exponent. Its cost grows with the square of the length,
// so the sizes below stay small.
std::vector<std::complex<double>> DirectTransform(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> spectrum(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t t = 0; t < n; ++t)
            sum += double(x[t]) * std::polar(1.0, -2.0 * M_PI * double(k * t % n) / double(n));
        spectrum[k] = sum;
    }
    return spectrum;
}

class RealFFTLayout : public testing::TestWithParam<int> {};

// For real input, bins 0 and n / 2 have no imaginary part, so they share the first pair. With n =
// 64, pair 0 holds bins 0 and 32 and pairs 1 to 31 hold their own bins, which fills exactly 64
// floats.
TEST_P(RealFFTLayout, PairsHoldTwiceTheTransformWithNyquistBesideDC)
{
    const int log2N = GetParam();
    const int n = 1 << log2N;
    std::mt19937 random(log2N);
    std::uniform_real_distribution<float> sample(-30000.0f, 30000.0f);
    std::vector<float> values(n);
    for (float& value : values)
        value = sample(random);
    // Has to come before Transform, which overwrites values.
    const std::vector<std::complex<double>> expected = DirectTransform(values);

    RealFFT fft;
    fft.Transform(values.data(), log2N);

    // Single precision: allow a small multiple of its resolution of the spectrum's size.
    const double tolerance = 2 * 30000.0 * n * 1e-6;
    EXPECT_NEAR(values[0], 2 * expected[0].real(), tolerance);
    EXPECT_NEAR(values[1], 2 * expected[n / 2].real(), tolerance);
    for (int m = 1; m < n / 2; ++m) {
        EXPECT_NEAR(values[2 * m], 2 * expected[m].real(), tolerance) << "pair " << m;
        EXPECT_NEAR(values[2 * m + 1], 2 * expected[m].imag(), tolerance) << "pair " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(SmallSizes, RealFFTLayout, testing::Values(6, 8, 10));

TEST(RealFFT, PlansOnceForARunOfTransformsAndAgainAfterRelease)
{
    LogCapture log;
    RealFFT fft;
    std::vector<float> values(1024, 1.0f);
    for (int i = 0; i < 3; ++i)
        fft.Transform(values.data(), 10);
    // Three transforms of 2^10 values log one allocation and one setup.
    EXPECT_EQ(log.Count("BufferMemory malloc: 1024"), 1);
    EXPECT_EQ(log.Count("vDSP_create_fftsetup  10"), 1);

    fft.Release();
    fft.Transform(values.data(), 7);
    EXPECT_EQ(log.Count("BufferMemory malloc: 128"), 1);
    EXPECT_EQ(log.Count("vDSP_create_fftsetup  7"), 1);
    // Two lines for each of the two setups: Release itself adds none.
    EXPECT_EQ(log.Lines().size(), 4u);
}

} // namespace
