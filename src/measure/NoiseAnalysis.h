#pragma once

#include "measure/Measured.h"

#include <span>

namespace sonarith::measure {

struct NoiseResult {
    double rmsDbfs;   // 20 Hz to 20 kHz, unweighted
    double rmsDbfsA;  // the same band, A-weighted
    double peakDbfs;  // the largest sample
    double bandHighHz;
    // Every sample zero, as a perfect 16-bit loop brings silence back: the three levels are
    // minus infinity. That is the measurement, not a fault.
    bool digitalSilence;
};

// A record's noise: its level in the band, plain and A-weighted, from its Blackman-Harris
// spectrum (so that a hum or offset below the band does not leak into it), and its peak.
Measured<NoiseResult> AnalyseNoise(std::span<const double> samples, double sampleRate);

} // namespace sonarith::measure
