#pragma once

#include "measure/Measured.h"

#include <array>
#include <span>

namespace sonarith::measure {

enum class ImdStandard {
    Smpte, // SMPTE RP120: 60 Hz and 7 kHz at 4:1; sidebands 7 kHz ± n × 60 Hz, n = 1…4, re 7 kHz
    Ccif,  // IEC 60268-3 difference frequency: 19 and 20 kHz equal; the 1 kHz tone re their sum
};

struct ImdResult {
    double imdDb;
    double imdPercent;
};

// The standard's two tones' frequencies, the lower first, and their amplitude ratio.
struct ImdTones {
    double lowHz;
    double highHz;
    double lowToHighAmplitude;
};
ImdTones ImdStandardTones(ImdStandard standard);

// The standard's two tones as a stimulus whose peaks add up to peak (of full scale 1): each
// tone's frequency and amplitude, the lower first.
struct ImdStimulusTone {
    double hz;
    double amplitude;
};
std::array<ImdStimulusTone, 2> ImdStimulusTones(ImdStandard standard, double peak);

// Intermodulation of a recording of the standard's two tones, each found as the strongest
// line near its nominal frequency (a device's clock may differ a little).
Measured<ImdResult> AnalyseImd(std::span<const double> samples, double sampleRate, ImdStandard standard);

} // namespace sonarith::measure
