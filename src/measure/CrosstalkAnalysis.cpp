/*
 * Measures how much of a tone played on one channel appears on the other. The louder channel is
 * taken as the driven one and gives the tone's frequency; the power of both channels at that
 * frequency is then compared.
 */
#include "measure/CrosstalkAnalysis.h"

#include "measure/LineSpectrum.h"
#include "measure/RecordingCheck.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace sonarith::measure {

namespace {


// Divides by the sample count, so the samples must not be empty.
double MeanSquare(const std::vector<double>& samples)
{
    return std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0) / double(samples.size());
}

} // namespace

Measured<CrosstalkResult> AnalyseCrosstalk(const std::vector<std::vector<double>>& channels, double sampleRate)
{
    if (channels.size() != 2)
        return "must have two channels for a crosstalk measurement";
    if (channels[0].size() < kFewestSamples)
        return "is too short for a crosstalk measurement";
    // Channel 0 counts as driven if both are equally loud.
    const std::size_t driven = MeanSquare(channels[1]) > MeanSquare(channels[0]) ? 1 : 0;
    const std::size_t other = 1 - driven;
    if (std::string problem = RecordingProblem(channels[driven], kSilenceDbfs); !problem.empty())
        return problem;
    const LineSpectrum drivenSpectrum(channels[driven], sampleRate);
    // The search ends at half the sample rate, above which the spectrum holds nothing.
    const double frequency = drivenSpectrum.PeakFrequency(kBandLowHz, std::min(kBandHighHz, sampleRate / 2));
    // Nothing at all leaked: the crosstalk is none, whatever the driven level.
    if (std::all_of(channels[other].begin(), channels[other].end(), [](double sample) { return sample == 0; }))
        return CrosstalkResult{driven, other, frequency, -std::numeric_limits<double>::infinity(), true};
    if (std::string problem = RecordingProblem(channels[other], -std::numeric_limits<double>::infinity());
        !problem.empty())
        return "has an undriven channel that " + problem;

    const LineSpectrum otherSpectrum(channels[other], sampleRate);
    // Reading both spectra at the driven frequency keeps hum and noise elsewhere in the undriven
    // channel out of the result.
    return CrosstalkResult{driven, other, frequency,
                           PowerRatioDb(otherSpectrum.LinePower(frequency), drivenSpectrum.LinePower(frequency)), false};
}

} // namespace sonarith::measure
