#pragma once

#include "measure/Measured.h"

#include <span>

namespace sonarith::measure {

struct NoiseResult {
    double rmsDbfs;   // 20 Hz to 20 kHz, unweighted
    double rmsDbfsA;  // the same band, A-weighted
    double peakDbfs;  // the largest sample
    double bandHighHz;
};

// A record's noise: its level in the band, plain and A-weighted, from its Blackman-Harris
// spectrum (so that a hum or offset below the band does not leak into it), and its peak.
Measured<NoiseResult> AnalyseNoise(std::span<const double> samples, double sampleRate);

} // namespace sonarith::measure
