/*
 * Windows a whole record, transforms it once and keeps only the power of each bin; the queries
 * that follow read that table and never the samples. The constructor fills power_ and binHz_,
 * which the methods leave unchanged. The queries turn frequencies into bins through NearestBin, so
 * a frequency off the end of the spectrum lands on an end bin.
 */
#include "measure/LineSpectrum.h"

#include "measure/RealTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonarith::measure {

namespace {

// Albrecht's 7-term minimum-sidelobe cosine sum.
constexpr double kBlackmanHarris7[] = {0.27105140069342, 0.43329793923448, 0.21812299954311, 0.06592544638803,
                                       0.01081174209837, 0.00077658482522, 0.00001388721735};

// The signs alternate, so mid-window, where each cosine is +1 or -1 in step with them, the terms
// add up to about 1, while at n = 0 they nearly cancel. Dividing by length, not length - 1, makes
// the window periodic, as the transform takes the record to be.
double WindowAt(std::size_t n, std::size_t length)
{
    double value = 0;
    double sign = 1;
    for (std::size_t term = 0; term < std::size(kBlackmanHarris7); ++term) {
        value += sign * kBlackmanHarris7[term] * std::cos(2 * std::numbers::pi * double(term * n) / double(length));
        sign = -sign;
    }
    return value;
}

} // namespace

LineSpectrum::LineSpectrum(std::span<const double> samples, double sampleRate)
    : binHz_(sampleRate / double(samples.size()))
{
    const std::size_t n = samples.size();
    RealTransform transform(n);
    // By Parseval the bins' squares sum to n times the windowed samples' energy; dividing by n and
    // by this sum undoes both.
    double windowEnergy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = WindowAt(i, n);
        windowEnergy += w * w;
        transform.samples()[i] = samples[i] * w;
    }
    transform.Forward();
    // Each bin but DC and Nyquist stands for its mirror image too.
    const double scale = 2 / (double(n) * windowEnergy);
    power_.resize(transform.bins().size());
    for (std::size_t k = 0; k < power_.size(); ++k)
        power_[k] = std::norm(transform.bins()[k]) * scale;
    // DC has no mirror image, so the doubling is taken back. The last bin is Nyquist only for an
    // even n.
    power_[0] /= 2;
    if (n % 2 == 0)
        power_.back() /= 2;
}

std::size_t LineSpectrum::NearestBin(double hz) const
{
    return std::min(power_.size() - 1, std::size_t(std::max(0.0, std::round(hz / binHz_))));
}

double LineSpectrum::PeakFrequency(double lowHz, double highHz) const
{
    const std::size_t first = NearestBin(lowHz), last = NearestBin(highHz);
    std::size_t peak = first;
    for (std::size_t k = first; k <= last; ++k)
        if (power_[k] > power_[peak])
            peak = k;
    double weighted = 0, total = 0;
    // Bins are unsigned: a peak at bin 5 less 8 would wrap to a huge index, so the lobe starts at
    // 0 instead.
    const std::size_t from = peak > std::size_t(kLobeBins) ? peak - kLobeBins : 0;
    const std::size_t to = std::min(power_.size() - 1, peak + kLobeBins);
    for (std::size_t k = from; k <= to; ++k) {
        weighted += double(k) * power_[k];
        total += power_[k];
    }
    return weighted / total * binHz_;
}

double LineSpectrum::LinePower(double hz) const
{
    const std::size_t centre = NearestBin(hz);
    const std::size_t from = centre > std::size_t(kLobeBins) ? centre - kLobeBins : 0;
    const std::size_t to = std::min(power_.size() - 1, centre + kLobeBins);
    double sum = 0;
    for (std::size_t k = from; k <= to; ++k)
        sum += power_[k];
    return sum;
}

double LineSpectrum::BandPower(double lowHz, double highHz, const std::function<double(double)>& weight) const
{
    double sum = 0;
    for (std::size_t k = NearestBin(lowHz); k <= NearestBin(highHz); ++k)
        sum += weight ? power_[k] * weight(double(k) * binHz_) : power_[k];
    return sum;
}

double LineSpectrum::BandPowerWithout(double lowHz, double highHz, std::span<const double> linesHz) const
{
    double sum = 0;
    for (std::size_t k = NearestBin(lowHz); k <= NearestBin(highHz); ++k) {
        // The same 17 bins that LinePower sums around a line, so what one counts the other leaves
        // out.
        const bool inLine = std::any_of(linesHz.begin(), linesHz.end(), [&](double hz) {
            return std::llabs(std::int64_t(k) - std::int64_t(NearestBin(hz))) <= kLobeBins;
        });
        if (!inLine)
            sum += power_[k];
    }
    return sum;
}

} // namespace sonarith::measure
