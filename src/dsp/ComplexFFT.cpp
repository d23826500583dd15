#include "dsp/ComplexFFT.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The transform's own value of 2 pi, to fourteen decimals: its twiddles are fixed by it.
constexpr double kFFTTwoPi = 6.28318530717959;

// The butterflies of a stage work on pairs of their own, so the order they run in changes no
// bit. Below this size the data stays in the nearest caches, and each twiddle is kept in a
// register while it walks the stage. From this size on, a stage walks the data in order
// instead, a run of twiddles at a time: a load per butterfly in place of cache misses.
constexpr std::int64_t kInDataOrderFrom = 8192;
constexpr std::int64_t kTwiddleRun = 64;
// Except for the last stages, which have so few butterflies per twiddle that making a run of
// twiddles, one after the other, costs as much as the butterflies: walked twiddle by twiddle,
// the recurrence overlaps the butterflies, and a stage of half-length h reads n / h streams
// of data, each in order; up to this many the caches hold them all.
constexpr std::int64_t kStreamsByTwiddle = 8;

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

// The twiddles of one stage, w_m = e^(i theta m) for m = 0, 1, …, made one after the other by
// the trigonometric recurrence in extended precision.
class TwiddleRecurrence {
public:
    long double wr = 1.0L;
    long double wi = 0.0L;

    TwiddleRecurrence(std::int64_t span, std::int64_t sign)
    {
        const double theta = kFFTTwoPi / double(span * sign);
        const double s = std::sin(theta / 2);
        wpr_ = -2.0L * s * s;
        wpi_ = std::sin(theta);
    }

    void Step()
    {
        const long double previousWr = wr;
        wr = wr * wpr_ - wi * wpi_ + wr;
        wi = wi * wpr_ + previousWr * wpi_ + wi;
    }

private:
    long double wpr_;
    long double wpi_;
};

// The products are carried in extended precision; the data is rounded to double after each
// butterfly.
inline void Butterfly(double* zk, double* zj, long double wr, long double wi)
{
    const long double tr = wr * zj[0] - wi * zj[1];
    const long double ti = wr * zj[1] + wi * zj[0];
    zj[0] = double(zk[0] - tr);
    zj[1] = double(zk[1] - ti);
    zk[0] = double(zk[0] + tr);
    zk[1] = double(zk[1] + ti);
}

// A twiddle whose parts are each kept as two doubles that add up to the part exactly in extended
// precision: loading a part so is much cheaper than loading an extended value.
struct SplitTwiddle {
    double rHigh, rLow, iHigh, iLow;

    explicit SplitTwiddle(const TwiddleRecurrence& w)
        : rHigh(double(w.wr)), rLow(double(w.wr - rHigh)), iHigh(double(w.wi)), iLow(double(w.wi - iHigh))
    {
    }
    SplitTwiddle() = default;
    long double Real() const { return static_cast<long double>(rHigh) + rLow; }
    long double Imaginary() const { return static_cast<long double>(iHigh) + iLow; }
};

// Butterflies of one stage, h apart, twiddle by twiddle.
void StageByTwiddle(double* data, std::int64_t n, std::int64_t h, TwiddleRecurrence& w)
{
    for (std::int64_t m = 0; m < h; ++m) {
        for (std::int64_t k = m; k < n; k += 2 * h)
            Butterfly(data + 2 * k, data + 2 * (k + h), w.wr, w.wi);
        w.Step();
    }
}

// The same butterflies in the data's order.
void StageInDataOrder(double* data, std::int64_t n, std::int64_t h, TwiddleRecurrence& w)
{
    for (std::int64_t first = 0; first < h; first += kTwiddleRun) {
        const std::int64_t count = std::min(kTwiddleRun, h - first);
        SplitTwiddle run[kTwiddleRun];
        for (std::int64_t m = 0; m < count; ++m) {
            run[m] = SplitTwiddle(w);
            w.Step();
        }
        for (std::int64_t k = first; k < n; k += 2 * h) {
            double* zk = data + 2 * k;
            double* zj = zk + 2 * h;
            for (std::int64_t m = 0; m < count; ++m)
                Butterfly(zk + 2 * m, zj + 2 * m, run[m].Real(), run[m].Imaginary());
        }
    }
}

// Whether the stage of half-length h of an n-point transform is walked twiddle by twiddle
// rather than in the data's order.
bool WalksByTwiddle(std::int64_t n, std::int64_t h)
{
    return n < kInDataOrderFrom || h < kTwiddleRun || n / h <= kStreamsByTwiddle;
}

} // namespace

void ComplexFFT(double* data, std::int64_t n, std::int64_t sign)
{
    if (n < 1)
        return;
    BitReverse(data, n);
    for (std::int64_t h = 1; 2 * h <= n; h *= 2) {
        TwiddleRecurrence w(2 * h, sign);
        if (WalksByTwiddle(n, h))
            StageByTwiddle(data, n, h, w);
        else
            StageInDataOrder(data, n, h, w);
    }
}
