#include "dsp/ComplexFFT.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The transform's own value of 2 pi, to fourteen decimals: its twiddles are fixed by it.
constexpr double kFFTTwoPi = 6.28318530717959;

// The butterflies of a stage work on pairs of their own, so the order they run in changes no
// bit. Below this size the data stays in the nearest caches, and each twiddle is kept in a
// register while it walks the stage. From this size on, a stage walks the data in order
// instead: a twiddle load per butterfly in place of cache misses.
constexpr std::int64_t kInDataOrderFrom = 8192;
constexpr std::int64_t kInDataOrderFromHalfLength = 64;
// Except for the last stages, which have few butterflies per twiddle: a stage of half-length h
// reads n / h streams of data, each in order; up to this many the caches hold them all.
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

// The twiddles of every stage of an n-point transform: the stage of half-length h has h, from
// place h - 1 on, each the value its recurrence reaches, so a transform that reads them gives
// the bits of one that steps the recurrence. Made once per size and direction on each thread
// (the spectrum engine keeps one size for many transforms).
const SplitTwiddle* StageTwiddles(std::int64_t n, std::int64_t sign)
{
    thread_local struct {
        std::int64_t n = 0, sign = 0;
        std::vector<SplitTwiddle> twiddles;
    } table;
    if (table.n != n || table.sign != sign) {
        table.twiddles.resize(std::size_t(n - 1));
        for (std::int64_t h = 1; 2 * h <= n; h *= 2) {
            TwiddleRecurrence w(2 * h, sign);
            for (std::int64_t m = 0; m < h; ++m, w.Step())
                table.twiddles[std::size_t(h - 1 + m)] = SplitTwiddle(w);
        }
        table.n = n;
        table.sign = sign;
    }
    return table.twiddles.data();
}

// Butterflies of one stage, h apart, twiddle by twiddle.
void StageByTwiddle(double* data, std::int64_t n, std::int64_t h, const SplitTwiddle* twiddles)
{
    for (std::int64_t m = 0; m < h; ++m) {
        const long double wr = twiddles[m].Real();
        const long double wi = twiddles[m].Imaginary();
        for (std::int64_t k = m; k < n; k += 2 * h)
            Butterfly(data + 2 * k, data + 2 * (k + h), wr, wi);
    }
}

// The same butterflies in the data's order.
void StageInDataOrder(double* data, std::int64_t n, std::int64_t h, const SplitTwiddle* twiddles)
{
    for (std::int64_t k = 0; k < n; k += 2 * h) {
        double* zk = data + 2 * k;
        double* zj = zk + 2 * h;
        for (std::int64_t m = 0; m < h; ++m)
            Butterfly(zk + 2 * m, zj + 2 * m, twiddles[m].Real(), twiddles[m].Imaginary());
    }
}

// Whether the stage of half-length h of an n-point transform is walked twiddle by twiddle
// rather than in the data's order.
bool WalksByTwiddle(std::int64_t n, std::int64_t h)
{
    return n < kInDataOrderFrom || h < kInDataOrderFromHalfLength || n / h <= kStreamsByTwiddle;
}

} // namespace

void ComplexFFT(double* data, std::int64_t n, std::int64_t sign)
{
    if (n < 1)
        return;
    const SplitTwiddle* const twiddles = StageTwiddles(n, sign);
    BitReverse(data, n);
    for (std::int64_t h = 1; 2 * h <= n; h *= 2) {
        if (WalksByTwiddle(n, h))
            StageByTwiddle(data, n, h, twiddles + h - 1);
        else
            StageInDataOrder(data, n, h, twiddles + h - 1);
    }
}
