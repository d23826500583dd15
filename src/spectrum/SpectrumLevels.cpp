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
    std::complex<double> shifted = 0;
    double sum = 0;
    for (std::size_t i = 0; i < coeffs.size(); ++i) {
        shifted += coeffs[i] * std::polar(1.0, -2 * std::numbers::pi * offsetBins * double(i) / n);
        sum += coeffs[i];
    }
    return sum > 0 ? std::abs(shifted) / sum : 1;
}
