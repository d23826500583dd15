#pragma once

#include "measure/Measured.h"

#include <span>
#include <vector>

namespace sonarith::measure {

struct ToneResult {
    double fundamentalHz;
    double levelDbfs;      // the fundamental's RMS
    double thdDb;          // harmonics 2 to 9 within the band, re the fundamental
    double thdPercent;
    double thdNDb;         // everything in the band but the fundamental, re the fundamental
    double thdNPercent;
    double residualDbfs;   // that residual's own level
    std::vector<double> harmonicsDb; // H2 upwards, re the fundamental, those within the band
    double bandHighHz;     // the band's top: 20 kHz, or below it at low rates
};

inline constexpr int kHighestHarmonic = 9;

// A single tone's level, distortion and residual over the band 20 Hz to 20 kHz, from the
// record's Blackman-Harris spectrum (LineSpectrum): the fundamental is the strongest line.
Measured<ToneResult> AnalyseTone(std::span<const double> samples, double sampleRate);

} // namespace sonarith::measure
