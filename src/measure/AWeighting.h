#pragma once

namespace sonarith::measure {

// The A-weighting's power gain at hz, IEC 61672-1's analytic form normalised to 0 dB at 1 kHz
// (its +2.00 dB constant).
double AWeightingPowerGain(double hz);

} // namespace sonarith::measure
