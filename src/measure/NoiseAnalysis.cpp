/*
 * Turns a record into noise figures. A record that is too short or clips comes back as a text
 * saying so, and an all-zero one as minus infinity with its flag set. Otherwise both band levels
 * are read from one spectrum and the peak from the samples themselves.
 */
#include "measure/NoiseAnalysis.h"

#include "measure/AWeighting.h"
#include "measure/LineSpectrum.h"
#include "measure/RecordingCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sonarith::measure {

Measured<NoiseResult> AnalyseNoise(std::span<const double> samples, double sampleRate)
{
    if (samples.size() < kFewestSamples)
        return "is too short for a noise measurement: " + std::to_string(samples.size()) + " samples, at least " +
               std::to_string(kFewestSamples) + " needed";
    NoiseResult result{};
    // Capped at half the sample rate: a record at 32000 Hz has a band that ends at 16000 Hz.
    result.bandHighHz = std::min(kBandHighHz, sampleRate / 2);
    // Handled before the check below, which would report a zero peak as silent and refuse the
    // record.
    if (std::all_of(samples.begin(), samples.end(), [](double sample) { return sample == 0; })) {
        result.rmsDbfs = result.rmsDbfsA = result.peakDbfs = -std::numeric_limits<double>::infinity();
        result.digitalSilence = true;
        return result;
    }
    // A converter's own noise may lie far below any level a signal check would ask for: only
    // clipping is refused.
    if (std::string problem = RecordingProblem(samples, -std::numeric_limits<double>::infinity()); !problem.empty())
        return problem;
    const LineSpectrum spectrum(samples, sampleRate);
    result.rmsDbfs = MeanSquareDbfs(spectrum.BandPower(kBandLowHz, result.bandHighHz));
    result.rmsDbfsA = MeanSquareDbfs(spectrum.BandPower(kBandLowHz, result.bandHighHz, AWeightingPowerGain));
    double peak = 0;
    for (const double sample : samples)
        peak = std::max(peak, std::fabs(sample));
    // A peak of 0.5 gives about -6 dBFS.
    result.peakDbfs = 20 * std::log10(peak);
    return result;
}

} // namespace sonarith::measure
