/*
 * Computes the A-weighting curve as a factor for powers, not for amplitudes.
 */
#include "measure/AWeighting.h"

#include <cmath>

namespace sonarith::measure {

double AWeightingPowerGain(double hz)
{
    // The poles of IEC 61672-1, Annex E.
    constexpr double f1 = 20.598997, f2 = 107.65265, f3 = 737.86223, f4 = 12194.217;
    constexpr double kOneKilohertzDb = 2.0;
    const double f2sq = hz * hz;
    const double response = f4 * f4 * f2sq * f2sq /
                            ((f2sq + f1 * f1) * std::sqrt((f2sq + f2 * f2) * (f2sq + f3 * f3)) * (f2sq + f4 * f4));
    // Squaring makes the amplitude response a power, so the decibels are divided by 10, not 20.
    return response * response * std::pow(10.0, kOneKilohertzDb / 10);
}

} // namespace sonarith::measure
