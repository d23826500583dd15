#include "spectrum/ComplexFFT.h"

#include <cmath>
#include <utility>

namespace {

// The transform's own value of 2 pi, to fourteen decimals: its twiddles are fixed by it.
constexpr double kFFTTwoPi = 6.28318530717959;

void SwapComplex(double* data, std::int64_t a, std::int64_t b)
{
    std::swap(data[2 * a], data[2 * b]);
    std::swap(data[2 * a + 1], data[2 * b + 1]);
}

void BitReverse(double* data, std::int64_t n)
{
    std::int64_t b = 0;
    for (std::int64_t a = 0; a < n; ++a) {
        if (b > a)
            SwapComplex(data, a, b);
        std::int64_t c = n / 2;
        while (c >= 1 && b >= c) {
            b -= c;
            c /= 2;
        }
        b += c;
    }
}

} // namespace

void ComplexFFT(double* data, std::int64_t n, std::int64_t sign)
{
    if (n < 1)
        return;
    BitReverse(data, n);

    // The twiddle, its recurrence factors and the butterfly products are carried in extended
    // precision; the data is rounded to double after each butterfly.
    for (std::int64_t h = 1; 2 * h <= n; h *= 2) {
        const std::int64_t span = 2 * h;
        const double theta = kFFTTwoPi / double(span * sign);
        const double s = std::sin(theta / 2);
        const long double wpr = -2.0L * s * s;
        const long double wpi = std::sin(theta);
        long double wr = 1.0L;
        long double wi = 0.0L;
        for (std::int64_t m = 0; m < h; ++m) {
            for (std::int64_t k = m; k < n; k += span) {
                double* zk = data + 2 * k;
                double* zj = data + 2 * (k + h);
                const long double tr = wr * zj[0] - wi * zj[1];
                const long double ti = wr * zj[1] + wi * zj[0];
                zj[0] = double(zk[0] - tr);
                zj[1] = double(zk[1] - ti);
                zk[0] = double(zk[0] + tr);
                zk[1] = double(zk[1] + ti);
            }
            const long double previousWr = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + previousWr * wpi + wi;
        }
    }
}
