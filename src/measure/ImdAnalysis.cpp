/*
 * Measures intermodulation by finding the two test tones in a spectrum and comparing the power of
 * their mixing products with a reference. The tones are checked first for sample rate, level and
 * amplitude ratio, so that another signal yields a problem text instead of a number.
 */
#include "measure/ImdAnalysis.h"

#include "measure/LineSpectrum.h"
#include "measure/RecordingCheck.h"

#include <cmath>

namespace sonarith::measure {

namespace {

constexpr int kSmpteSidebandOrders = 4;
// How far a tone may lie from its nominal frequency, as a share of it.
constexpr double kToneTolerance = 0.01;
// How far the two tones' amplitude ratio may lie from the standard's (a factor either way)
// before the recording is taken for another signal.
constexpr double kRatioTolerance = 2.0;

} // namespace

ImdTones ImdStandardTones(ImdStandard standard)
{
    return standard == ImdStandard::Smpte ? ImdTones{60.0, 7000.0, 4.0} : ImdTones{19000.0, 20000.0, 1.0};
}

// The amplitudes add up to the peak: for a peak of 1 the 4:1 pair gets 0.8 and 0.2, the equal pair
// 0.5 each.
std::array<ImdStimulusTone, 2> ImdStimulusTones(ImdStandard standard, double peak)
{
    const ImdTones tones = ImdStandardTones(standard);
    const double high = peak / (1 + tones.lowToHighAmplitude);
    return {{{tones.lowHz, high * tones.lowToHighAmplitude}, {tones.highHz, high}}};
}

Measured<ImdResult> AnalyseImd(std::span<const double> samples, double sampleRate, ImdStandard standard)
{
    const ImdTones tones = ImdStandardTones(standard);
    if (samples.size() < kFewestSamples)
        return "is too short for an intermodulation measurement";
    if (tones.highHz * (1 + kToneTolerance) + LineSpectrum::kLobeBins * sampleRate / double(samples.size()) >=
        sampleRate / 2)
        return "has too low a sample rate for these tones";
    if (std::string problem = RecordingProblem(samples, kSilenceDbfs); !problem.empty())
        return problem;

    const LineSpectrum spectrum(samples, sampleRate);
    // The products are looked up from the frequencies found, not the nominal ones, so they move
    // with the device's clock. The low tone of 60 Hz is sought from 59.4 to 60.6 Hz.
    const double low = spectrum.PeakFrequency(tones.lowHz * (1 - kToneTolerance), tones.lowHz * (1 + kToneTolerance));
    const double high =
        spectrum.PeakFrequency(tones.highHz * (1 - kToneTolerance), tones.highHz * (1 + kToneTolerance));
    const double lowAmplitude = std::sqrt(spectrum.LinePower(low));
    const double highAmplitude = std::sqrt(spectrum.LinePower(high));
    const double ratio = lowAmplitude / highAmplitude;
    // Accepts ratios between 2 and 8 for 4:1, and between 0.5 and 2 for equal tones. The negated
    // form also refuses a ratio that is not a number.
    if (!(ratio > tones.lowToHighAmplitude / kRatioTolerance && ratio < tones.lowToHighAmplitude * kRatioTolerance))
        return "does not hold this standard's two tones at their levels";

    double distortion, reference;
    if (standard == ImdStandard::Smpte) {
        distortion = 0;
        // With nominal tones the pairs run from 6940 and 7060 Hz to 6760 and 7240 Hz.
        for (int n = 1; n <= kSmpteSidebandOrders; ++n)
            distortion += spectrum.LinePower(high - n * low) + spectrum.LinePower(high + n * low);
        reference = highAmplitude * highAmplitude;
    } else {
        distortion = spectrum.LinePower(high - low);
        // Amplitudes are added before squaring: two tones of amplitude 1 give 4, not 2.
        reference = (lowAmplitude + highAmplitude) * (lowAmplitude + highAmplitude);
    }
    return ImdResult{PowerRatioDb(distortion, reference), PowerRatioPercent(distortion, reference)};
}

} // namespace sonarith::measure
