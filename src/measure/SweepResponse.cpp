#include "measure/SweepResponse.h"

#include "measure/RealTransform.h"
#include "measure/RecordingCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonarith::measure {

namespace {

using Complex = std::complex<double>;

// Each harmonic's window reaches this share of the way back towards the next harmonic's
// response (which comes earlier) and the rest of the way forward to the previous one's; the
// outer part of each side is a half-Hann taper. Halfway both sides, with long tapers, is what
// keeps the window's own smoothing of the spectrum lowest where a response changes fast
// (a high-pass's skirt), below 0.002 dB.
constexpr double kPreShare = 0.5;
constexpr double kTaperShare = 0.5;
// The latency is given to this fraction of a sample: finer digits are below what any
// recording resolves, and a whole-sample delay then reads as a whole number.
constexpr double kLatencyResolution = 1e-3;

// The sweep's analytic inverse filter at f (Novak et al. 2015, eq. 41), for the sweep's
// time origin at the stimulus's lead, divided by what a recording of the stimulus carries
// (its amplitude and the transform's sample-rate factor).
Complex InverseFilter(const SynchronizedSweep& sweep, double f)
{
    if (f <= 0)
        return 0;
    const double L = sweep.rateConstant(), f1 = sweep.settings().startHz;
    const double phase = -2 * std::numbers::pi * f * L * (1 - std::log(f / f1)) + std::numbers::pi / 4;
    return std::polar(2 * std::sqrt(f / L) / (sweep.amplitude() * sweep.settings().sampleRate), phase);
}

// The impulse-response train of a recording: the circular deconvolution, long enough that the
// harmonics (at negative times, so at the end) do not overlap the linear response's tail.
std::vector<double> Deconvolve(RealTransform& transform, std::span<const Complex> inverse,
                               std::span<const double> recording)
{
    std::fill(std::copy(recording.begin(), recording.end(), transform.samples().begin()), transform.samples().end(),
              0.0);
    transform.Forward();
    for (std::size_t k = 0; k < inverse.size(); ++k)
        transform.bins()[k] *= inverse[k];
    transform.Inverse();
    const double scale = 1 / double(transform.size());
    std::vector<double> train(transform.size());
    std::transform(transform.samples().begin(), transform.samples().end(), train.begin(),
                   [&](double value) { return value * scale; });
    return train;
}

// Where a harmonic's response is cut from the train, around its place.
struct Window {
    double pre;  // samples before the place
    double post; // samples after it
};

double Taper(double distanceFromEdge, double taperLength)
{
    if (distanceFromEdge >= taperLength)
        return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(0.0, distanceFromEdge) / taperLength);
}

// The spectrum of the train's window around index centre (circularly), with the centre at
// time zero.
std::vector<Complex> WindowSpectrum(RealTransform& transform, const std::vector<double>& train, std::int64_t centre,
                                    Window window)
{
    std::fill(transform.samples().begin(), transform.samples().end(), 0.0);
    const auto n = std::int64_t(train.size()), m = std::int64_t(transform.size());
    const auto first = -std::int64_t(std::floor(window.pre)), last = std::int64_t(std::floor(window.post));
    for (std::int64_t offset = first; offset <= last; ++offset) {
        const double edge = offset < 0 ? window.pre + double(offset) : window.post - double(offset);
        const double taper = Taper(edge, kTaperShare * (offset < 0 ? window.pre : window.post));
        transform.samples()[std::size_t(((offset % m) + m) % m)] = taper * train[std::size_t(((centre + offset) % n + n) % n)];
    }
    transform.Forward();
    return {transform.bins().begin(), transform.bins().end()};
}

std::size_t PeakIndex(const std::vector<double>& train, std::size_t end)
{
    std::size_t peak = 0;
    for (std::size_t i = 1; i < end; ++i)
        if (std::fabs(train[i]) > std::fabs(train[peak]))
            peak = i;
    return peak;
}

// The residual delay of a ratio of spectra, in samples: the slope of its unwrapped phase over
// the bins from first to last, a line fitted by least squares weighted by the power. The line
// has an intercept of its own, so that a device that inverts (or any constant phase) does not
// read as a delay.
double PhaseSlopeDelay(const std::vector<Complex>& ratio, std::size_t first, std::size_t last, double binRadians)
{
    double unwrapped = std::arg(ratio[first]), previous = unwrapped;
    double sw = 0, swx = 0, swy = 0, swxx = 0, swxy = 0;
    for (std::size_t k = first; k <= last; ++k) {
        const double phase = std::arg(ratio[k]);
        double step = phase - previous;
        step -= 2 * std::numbers::pi * std::round(step / (2 * std::numbers::pi));
        unwrapped = k == first ? phase : unwrapped + step;
        previous = phase;
        const double omega = double(k) * binRadians, weight = std::norm(ratio[k]);
        sw += weight;
        swx += weight * omega;
        swy += weight * unwrapped;
        swxx += weight * omega * omega;
        swxy += weight * omega * unwrapped;
    }
    return -(sw * swxy - swx * swy) / (sw * swxx - swx * swx);
}

} // namespace

SweepResponse::SweepResponse(double sampleRate, double latencySamples, std::size_t spectrumSize,
                             std::vector<Complex> linear, std::vector<std::vector<double>> harmonicMagnitudes,
                             std::vector<double> impulse)
    : latencySamples_(latencySamples), binHz_(sampleRate / double(spectrumSize)),
      linear_(std::move(linear)), harmonicMagnitudes_(std::move(harmonicMagnitudes)), impulse_(std::move(impulse))
{
}

namespace {

// Linear interpolation between the two bins around hz.
template <class Value>
Value Interpolated(const std::vector<Value>& bins, double binHz, double hz)
{
    const double position = std::clamp(hz / binHz, 0.0, double(bins.size() - 1));
    const auto below = std::min(std::size_t(position), bins.size() - 2);
    const double fraction = position - double(below);
    return bins[below] * (1 - fraction) + bins[below + 1] * fraction;
}

} // namespace

Complex SweepResponse::Linear(double hz) const
{
    return Interpolated(linear_, binHz_, hz);
}

double SweepResponse::HarmonicRelative(int k, double hz) const
{
    return Interpolated(harmonicMagnitudes_[std::size_t(k - 2)], binHz_, k * hz) / std::abs(Interpolated(linear_, binHz_, hz));
}

Measured<SweepResponse> AnalyseSweepResponse(const SynchronizedSweep& sweep, std::span<const double> recording)
{
    const std::vector<double>& stimulus = sweep.stimulus();
    const double rate = sweep.settings().sampleRate;
    if (recording.size() < stimulus.size())
        return "is shorter (" + std::to_string(double(recording.size()) / rate) + " s) than the stimulus (" +
               std::to_string(double(stimulus.size()) / rate) + " s): it must hold the whole sweep and its tail";
    if (std::string problem = RecordingProblem(recording, kSilenceDbfs); !problem.empty())
        return problem;

    const auto sweepSamples = std::size_t(std::ceil(sweep.sweepSeconds() * rate));
    RealTransform transform(RealTransform::FastSizeAtLeast(recording.size() + sweepSamples));
    std::vector<Complex> inverse(transform.bins().size());
    for (std::size_t k = 0; k < inverse.size(); ++k)
        inverse[k] = InverseFilter(sweep, double(k) * rate / double(transform.size()));
    const std::vector<double> train = Deconvolve(transform, inverse, recording);
    const std::vector<double> reference = Deconvolve(transform, inverse, stimulus);

    // The linear response is the strongest in the recording's span; the stimulus's own is at
    // its lead, where the sweep's time starts.
    const std::size_t peak = PeakIndex(train, recording.size());
    const std::size_t referencePeak = sweep.leadSamples();

    // Harmonic k's window reaches back towards k + 1 and forward to k - 1 (the linear one's
    // forward reach is as long as its reach back).
    auto gap = [&](int k) { return rate * sweep.rateConstant() * std::log(double(k + 1) / double(k)); };
    auto window = [&](int k) {
        return Window{kPreShare * gap(k), (1 - kPreShare) * gap(std::max(1, k - 1))};
    };
    const Window linearWindow = window(1);
    RealTransform segment(RealTransform::FastSizeAtLeast(std::size_t(2 * (linearWindow.pre + linearWindow.post))));

    const double binRadians = 2 * std::numbers::pi / double(segment.size());
    const double binHz = rate / double(segment.size());
    std::vector<Complex> linear = WindowSpectrum(segment, train, std::int64_t(peak), linearWindow);
    const std::vector<Complex> linearReference = WindowSpectrum(segment, reference, std::int64_t(referencePeak), linearWindow);
    for (std::size_t k = 0; k < linear.size(); ++k)
        linear[k] = linearReference[k] == 0.0 ? 0.0 : linear[k] / linearReference[k];

    const double start = sweep.settings().startHz, end = sweep.settings().endHz;
    const auto first = std::size_t(std::ceil(2 * start / binHz));
    const auto last = std::max(first, std::size_t(std::floor(end / 1.25 / binHz)));
    const double fraction = PhaseSlopeDelay(linear, first, last, binRadians);
    const double latency =
        std::round((double(peak) - double(referencePeak) + fraction) / kLatencyResolution) * kLatencyResolution;
    const std::vector<Complex> wholeSampleLinear = linear;
    // The window is centred on the whole-sample peak: the spectrum still holds the fraction as
    // a phase slope, which goes with the rest of the latency.
    for (std::size_t k = 0; k < linear.size(); ++k)
        linear[k] *= std::polar(1.0, double(k) * binRadians * fraction);

    std::vector<std::vector<double>> harmonics;
    for (int k = 2; k <= SweepResponse::kHighestHarmonic; ++k) {
        const double advance = sweep.HarmonicAdvanceSeconds(k) * rate;
        const Window harmonicWindow = window(k);
        const std::vector<Complex> response =
            WindowSpectrum(segment, train, std::llround(double(peak) - advance), harmonicWindow);
        const std::vector<Complex> own = WindowSpectrum(segment, reference, std::int64_t(referencePeak), harmonicWindow);
        // What the stimulus's own deconvolution leaves in this window (its fades are not a
        // perfect sweep) comes back through the linear response: it is taken out.
        const std::vector<Complex> leak = WindowSpectrum(
            segment, reference, std::llround(double(referencePeak) - advance), harmonicWindow);
        std::vector<double> magnitudes(response.size());
        for (std::size_t bin = 0; bin < response.size(); ++bin)
            magnitudes[bin] =
                own[bin] == 0.0 ? 0.0 : std::abs(response[bin] - wholeSampleLinear[bin] * leak[bin]) / std::abs(own[bin]);
        harmonics.push_back(std::move(magnitudes));
    }

    const auto impulseEnd = std::min(train.size(), peak + std::size_t(linearWindow.post));
    std::vector<double> impulse(train.begin() + std::int64_t(std::min(referencePeak, impulseEnd)),
                                train.begin() + std::int64_t(impulseEnd));
    return SweepResponse(rate, latency, segment.size(), std::move(linear), std::move(harmonics), std::move(impulse));
}

} // namespace sonarith::measure
