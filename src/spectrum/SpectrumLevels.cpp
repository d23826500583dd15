#include "spectrum/SpectrumLevels.h"

#include <cmath>
#include <complex>
#include <numbers>

double FullScaleBinPower(std::int32_t n, double coherentGain, double fullScale)
{
    const double amplitude = double(n) * coherentGain * fullScale / 2;
    return amplitude * amplitude;
}

double BinPowerDbfs(double power, double fullScaleBinPower)
{
    return 10 * std::log10(power / fullScaleBinPower);
}

double WindowGainAtOffset(std::span<const double> coeffs, double offsetBins)
{
    const double n = double(coeffs.size());
    // The phasor turns by one step a coefficient: a product each, where a sine and a cosine
    // each would cost the readout more than the rest of a repaint at the largest sizes. Its
    // rounding stays some 1e-11 of the gain even there.
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * offsetBins / n);
    std::complex<double> phasor = 1;
    std::complex<double> shifted = 0;
    double sum = 0;
    for (const double coefficient : coeffs) {
        shifted += coefficient * phasor;
        phasor *= step;
        sum += coefficient;
    }
    return sum > 0 ? std::abs(shifted) / sum : 1;
}
