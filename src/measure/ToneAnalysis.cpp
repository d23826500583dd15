/*
 * Measures a tone by splitting its spectrum's power into the strongest line, that line's harmonics
 * and all the rest of the band. Both distortion figures are power ratios to the same fundamental,
 * so they can be compared directly.
 */
#include "measure/ToneAnalysis.h"

#include "measure/LineSpectrum.h"
#include "measure/RecordingCheck.h"

#include <algorithm>

namespace sonarith::measure {

Measured<ToneResult> AnalyseTone(std::span<const double> samples, double sampleRate)
{
    if (samples.size() < kFewestSamples)
        return "is too short for a tone analysis: " + std::to_string(samples.size()) + " samples, at least " +
               std::to_string(kFewestSamples) + " needed";
    if (std::string problem = RecordingProblem(samples, kSilenceDbfs); !problem.empty())
        return problem;

    const LineSpectrum spectrum(samples, sampleRate);
    const double lobeHz = LineSpectrum::kLobeBins * spectrum.binHz();
    // Keeps a lobe's width between the band's top and half the sample rate, which lowers the top
    // when the rate is low.
    const double bandHigh = std::min(kBandHighHz, sampleRate / 2 - lobeHz);
    const double fundamental = spectrum.PeakFrequency(kBandLowHz, bandHigh);
    // A tone closer to 0 Hz than two lobe widths is refused; a longer record narrows the bins.
    if (fundamental - 2 * lobeHz < 0)
        return "is too short to resolve a tone at " + std::to_string(fundamental) + " Hz";

    ToneResult result{};
    result.fundamentalHz = fundamental;
    result.bandHighHz = bandHigh;
    const double fundamentalPower = spectrum.LinePower(fundamental);
    result.levelDbfs = MeanSquareDbfs(fundamentalPower);
    double harmonicPower = 0;
    // A 6 kHz tone under a 20 kHz top gets H2 and H3 only; a 12 kHz tone gets none, leaving
    // harmonicsDb empty.
    for (int k = 2; k <= kHighestHarmonic && k * fundamental <= bandHigh; ++k) {
        const double power = spectrum.LinePower(k * fundamental);
        harmonicPower += power;
        result.harmonicsDb.push_back(PowerRatioDb(power, fundamentalPower));
    }
    result.thdDb = PowerRatioDb(harmonicPower, fundamentalPower);
    result.thdPercent = PowerRatioPercent(harmonicPower, fundamentalPower);
    const double fundamentalLine[] = {fundamental};
    // Only the fundamental is left out, so the harmonics count here along with the noise.
    const double residual = spectrum.BandPowerWithout(kBandLowHz, bandHigh, fundamentalLine);
    result.thdNDb = PowerRatioDb(residual, fundamentalPower);
    result.thdNPercent = PowerRatioPercent(residual, fundamentalPower);
    result.residualDbfs = MeanSquareDbfs(residual);
    return result;
}

} // namespace sonarith::measure
