/*
 * Computes filters, delays, noise and sines straight from their formulas, giving the tests answers
 * to hold measurements against. A biquad is designed once into normalised coefficients, which then
 * serve both its exact response and its filtering of samples, so the two describe the same system.
 * The delay works on the spectrum, the rest sample by sample.
 */
#include "KnownSystems.h"

#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kPi = std::numbers::pi;

// Dividing by a0 makes it 1, so it need not be kept; it must not be 0.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

} // namespace

Biquad Biquad::Peaking(double hz, double q, double gainDb, double sampleRate)
{
    // The gain at the centre is a * a, hence 40 and not 20: for 6 dB, a is 1.4125 and the gain
    // 1.995.
    const double a = std::pow(10.0, gainDb / 40), w0 = 2 * kPi * hz / sampleRate, alpha = std::sin(w0) / (2 * q);
    return Normalised(1 + alpha * a, -2 * std::cos(w0), 1 - alpha * a, 1 + alpha / a, -2 * std::cos(w0),
                      1 - alpha / a);
}

Biquad Biquad::Lowpass(double hz, double q, double sampleRate)
{
    // At 0 Hz both coefficient sums are 2 - 2c, so the gain there is 1.
    const double w0 = 2 * kPi * hz / sampleRate, alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
    return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::Highpass(double hz, double q, double sampleRate)
{
    // Here b sums to 0, which blocks 0 Hz; the gain is 1 at half the sample rate.
    const double w0 = 2 * kPi * hz / sampleRate, alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
    return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

std::complex<double> Biquad::Response(double hz, double sampleRate) const
{
    // z1 is a delay of one sample at this frequency.
    const std::complex<double> z1 = std::polar(1.0, -2 * kPi * hz / sampleRate), z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

std::vector<double> Biquad::Apply(const std::vector<double>& signal) const
{
    std::vector<double> out(signal.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        const double y = b0 * signal[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be shifted before the newer ones overwrite them.
        x2 = x1, x1 = signal[n], y2 = y1, y1 = y;
        out[n] = y;
    }
    return out;
}

std::vector<double> Delayed(const std::vector<double>& signal, double samples)
{
    // Padding both sides keeps the sinc tails of a fractional delay from wrapping around.
    const std::size_t pad = 65536, n = signal.size() + 2 * pad;
    std::vector<double> buffer(n, 0.0);
    std::copy(signal.begin(), signal.end(), buffer.begin() + pad);
    std::vector<std::complex<double>> bins(n / 2 + 1);
    auto* spectrum = reinterpret_cast<fftw_complex*>(bins.data());
    // FFTW_ESTIMATE plans without touching the arrays; a measuring plan would overwrite the signal
    // already copied in.
    fftw_plan forward = fftw_plan_dft_r2c_1d(int(n), buffer.data(), spectrum, FFTW_ESTIMATE);
    fftw_plan inverse = fftw_plan_dft_c2r_1d(int(n), spectrum, buffer.data(), FFTW_ESTIMATE);
    fftw_execute(forward);
    // FFTW does not scale, so the 1 / n here undoes the factor n of the round trip.
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] *= std::polar(1.0 / double(n), -2 * kPi * double(k) * samples / double(n));
    // The bin at half the sample rate must be real for a real signal, but a fractional delay turns
    // it.
    if (n % 2 == 0)
        bins.back() = bins.back().real();
    fftw_execute(inverse);
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    // Cuts the padding off again; whatever the delay pushed past the original length is dropped.
    return {buffer.begin() + pad, buffer.begin() + pad + std::int64_t(signal.size())};
}

std::vector<double> WhiteNoise(std::size_t length, double rms, std::uint64_t seed)
{
    // The same seed gives the same noise on each run. With a mean of 0, the standard deviation is
    // the RMS.
    std::mt19937_64 generator(seed);
    std::normal_distribution<double> normal(0.0, rms);
    std::vector<double> noise(length);
    for (double& sample : noise)
        sample = normal(generator);
    return noise;
}

void AddSine(std::vector<double>& signal, double hz, double amplitude, double sampleRate, double phase)
{
    // The angle is computed from n, not accumulated, so rounding errors do not build up.
    for (std::size_t n = 0; n < signal.size(); ++n)
        signal[n] += amplitude * std::sin(2 * kPi * hz * double(n) / sampleRate + phase);
}
