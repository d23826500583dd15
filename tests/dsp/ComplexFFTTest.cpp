/*
 * Checks ComplexFFT, which transforms interleaved real and imaginary doubles in place, against
 * three references. A plain recurrence in extended precision sets the exact bits for every power
 * of two up to 131072, also when two threads switch sizes and directions. The direct sum shows
 * that the result is a Fourier transform at all, and FFTW confirms the largest size within a
 * tolerance. As the transform overwrites its input, each test takes its reference or a copy of the
 * data first.
 */
#include "dsp/ComplexFFT.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Values span the range of 16-bit samples. The seed fixes them, so a failure can be repeated.
std::vector<double> RandomComplex(std::int64_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> sample(-32768.0, 32767.0);
    std::vector<double> data(std::size_t(2 * n));
    for (double& value : data)
        value = sample(random);
    return data;
}

// The textbook sum z[k] = sum x[m] e^(sign 2 pi i m k / n), in long double.
std::vector<double> DirectTransform(const std::vector<double>& x, std::int64_t n, int sign)
{
    std::vector<double> z(x.size());
    for (std::int64_t k = 0; k < n; ++k) {
        long double re = 0;
        long double im = 0;
        for (std::int64_t m = 0; m < n; ++m) {
            // e^(2 pi i) is 1, so whole turns can be dropped from m * k. Reducing it in integers
            // is exact and keeps the angle within one turn, where sine and cosine lose less
            // precision.
            const long double angle =
                sign * 2 * std::numbers::pi_v<long double> * ((m * k) % n) / n;
            re += x[2 * m] * std::cos(angle) - x[2 * m + 1] * std::sin(angle);
            im += x[2 * m] * std::sin(angle) + x[2 * m + 1] * std::cos(angle);
        }
        z[2 * k] = double(re);
        z[2 * k + 1] = double(im);
    }
    return z;
}

// The transform as its recurrence defines it, twiddle after twiddle: the sequence of
// extended-precision operations every order of the butterflies has to reproduce bit for bit.
void TwiddleOrderTransform(std::vector<double>& z, std::int64_t n, std::int64_t sign)
{
    // Puts the elements in bit-reversed order, with b as the reversed counterpart of a. Swapping
    // only when b > a exchanges each pair once; without that test the second visit would undo the
    // first.
    for (std::int64_t a = 0, b = 0; a < n; ++a) {
        if (b > a) {
            std::swap(z[2 * a], z[2 * b]);
            std::swap(z[2 * a + 1], z[2 * b + 1]);
        }
        std::int64_t c = n / 2;
        // Adds one to b from its top bit downwards, clearing set bits as a carry would. For n = 8,
        // b runs 0, 4, 2, 6, 1, 5, 3, 7. After the last element every bit is cleared, and c >= 1
        // ends the loop.
        for (; c >= 1 && b >= c; c /= 2)
            b -= c;
        b += c;
    }
    // Each pass joins transforms of length h into ones of length 2h. For n = 1 no pass runs and
    // the value stays as it is.
    for (std::int64_t h = 1; 2 * h <= n; h *= 2) {
        // The constant is 2 pi cut to 15 significant digits. A more exact value would change the
        // last bits of the twiddles and so the reference.
        const double theta = 6.28318530717959 / double(2 * h * sign);
        const double s = std::sin(theta / 2);
        // wpr is cos(theta) - 1 written as -2 sin^2(theta / 2), which avoids the cancellation of
        // subtracting two nearly equal numbers when theta is small.
        const long double wpr = -2.0L * s * s;
        const long double wpi = std::sin(theta);
        long double wr = 1.0L;
        long double wi = 0.0L;
        for (std::int64_t m = 0; m < h; ++m) {
            for (std::int64_t k = m; k < n; k += 2 * h) {
                double* zk = &z[std::size_t(2 * k)];
                double* zj = &z[std::size_t(2 * (k + h))];
                // tr and ti keep the rotated lower element, so zj can be overwritten. zk has to be
                // written last, because both results need its old value.
                const long double tr = wr * zj[0] - wi * zj[1];
                const long double ti = wr * zj[1] + wi * zj[0];
                zj[0] = double(zk[0] - tr);
                zj[1] = double(zk[1] - ti);
                zk[0] = double(zk[0] + tr);
                zk[1] = double(zk[1] + ti);
            }
            // wr changes first, but the new wi still needs the old one.
            const long double previousWr = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + previousWr * wpi + wi;
        }
    }
}

TEST(ComplexFFT, EverySizeGivesTheBitsOfTheTwiddleOrder)
{
    for (std::int64_t sign : {+1, -1}) {
        for (std::int64_t n = 1; n <= 131072; n *= 2) {
            std::vector<double> data = RandomComplex(n, unsigned(n + sign));
            std::vector<double> expected = data;
            TwiddleOrderTransform(expected, n, sign);
            ComplexFFT(data.data(), n, sign);
            // Comparing bytes is stricter than comparing values: it also tells 0.0 from -0.0.
            ASSERT_EQ(0, std::memcmp(data.data(), expected.data(), data.size() * sizeof(double)))
                << "n " << n << " sign " << sign;
        }
    }
}

// Each thread keeps the twiddles of its last size and direction: transforms that change
// size and direction, on two threads at once, still give the bits of the recurrence.
TEST(ComplexFFT, SizesAndDirectionsInTurnOnTwoThreadsGiveTheBitsOfTheTwiddleOrder)
{
    const auto transformInTurn = [](unsigned seed, bool& same) {
        same = true;
        // The steps change the size alone, the direction alone, and both together, and keep coming
        // back to 16384.
        for (const auto& [n, sign] : {std::pair<std::int64_t, std::int64_t>{16384, +1}, {64, +1}, {16384, -1},
                                     {16384, +1}, {1024, -1}, {16384, +1}}) {
            std::vector<double> data = RandomComplex(n, seed + unsigned(n));
            std::vector<double> expected = data;
            TwiddleOrderTransform(expected, n, sign);
            ComplexFFT(data.data(), n, sign);
            // The transform comes before the test of same, so every step still runs after a
            // mismatch.
            same = same && std::memcmp(data.data(), expected.data(), data.size() * sizeof(double)) == 0;
        }
    };
    bool sameOnOne = false, sameOnTwo = false;
    std::thread other(transformInTurn, 11u, std::ref(sameOnTwo));
    transformInTurn(12u, sameOnOne);
    // sameOnTwo belongs to the other thread until this join and may be read only afterwards.
    other.join();
    EXPECT_TRUE(sameOnOne);
    EXPECT_TRUE(sameOnTwo);
}

TEST(ComplexFFT, MatchesTheDirectTransformOnSmallSizes)
{
    for (int sign : {+1, -1}) {
        for (std::int64_t n : {1, 2, 4, 8, 16, 64, 256}) {
            std::vector<double> data = RandomComplex(n, unsigned(n));
            const std::vector<double> expected = DirectTransform(data, n, sign);
            ComplexFFT(data.data(), n, sign);
            // Inputs are up to 2^15, sums up to n * 2^15: a few ulps of that scale.
            const double tolerance = 1e-12 * 32768.0 * double(n);
            for (std::size_t i = 0; i < data.size(); ++i)
                ASSERT_NEAR(data[i], expected[i], tolerance) << "n " << n << " sign " << sign << " at " << i;
        }
    }
}

// Zero and negative lengths have to return before touching the one complex value in the buffer.
TEST(ComplexFFT, LengthBelowOneLeavesTheDataAlone)
{
    std::vector<double> data = {1.5, -2.5};
    ComplexFFT(data.data(), 0, 1);
    ComplexFFT(data.data(), -8, 1);
    EXPECT_EQ(data, (std::vector<double>{1.5, -2.5}));
}

TEST(ComplexFFT, PowerMatchesFFTWOnTheLargestSize)
{
    constexpr std::int64_t kN = 131072;
    std::vector<double> data = RandomComplex(kN, 7);
    for (std::int64_t m = 0; m < kN; ++m)
        data[2 * m + 1] = 0;  // real input, as the engine gives it

    fftw_complex* in = fftw_alloc_complex(kN);
    fftw_complex* out = fftw_alloc_complex(kN);
    fftw_plan plan = fftw_plan_dft_1d(int(kN), in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (std::int64_t m = 0; m < kN; ++m) {
        in[m][0] = data[2 * m];
        in[m][1] = data[2 * m + 1];
    }
    fftw_execute(plan);
    ComplexFFT(data.data(), kN, +1);

    // The error of a bin follows the size of the whole spectrum, not that of the bin, so the
    // tolerances are relative to the largest power, or to its square root for the real and
    // imaginary parts.
    double largest = 0;
    for (std::int64_t k = 0; k < kN; ++k)
        largest = std::max(largest, out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    for (std::int64_t k = 0; k < kN; ++k) {
        const double ours = data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1];
        const double theirs = out[k][0] * out[k][0] + out[k][1] * out[k][1];
        ASSERT_NEAR(ours, theirs, largest * 1e-11) << "bin " << k;
        // FFTW's forward sign is -1; for real input the +1 transform is its conjugate.
        ASSERT_NEAR(data[2 * k], out[k][0], std::sqrt(largest) * 1e-11) << "bin " << k;
        ASSERT_NEAR(data[2 * k + 1], -out[k][1], std::sqrt(largest) * 1e-11) << "bin " << k;
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

} // namespace
