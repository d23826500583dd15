#include "measure/CrosstalkAnalysis.h"

#include "measure/LineSpectrum.h"
#include "measure/RecordingCheck.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace sonarith::measure {

namespace {

constexpr std::size_t kFewestSamples = 8192;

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
    const std::size_t driven = MeanSquare(channels[1]) > MeanSquare(channels[0]) ? 1 : 0;
    const std::size_t other = 1 - driven;
    if (std::string problem = RecordingProblem(channels[driven], kSilenceDbfs); !problem.empty())
        return problem;
    // A digital zero in the other channel leaves no crosstalk to measure, only a bound.
    if (std::string problem = RecordingProblem(channels[other], -std::numeric_limits<double>::infinity());
        !problem.empty())
        return "'s undriven channel " + problem;

    const LineSpectrum drivenSpectrum(channels[driven], sampleRate);
    const LineSpectrum otherSpectrum(channels[other], sampleRate);
    const double frequency = drivenSpectrum.PeakFrequency(kBandLowHz, std::min(kBandHighHz, sampleRate / 2));
    return CrosstalkResult{driven, other, frequency,
                           PowerRatioDb(otherSpectrum.LinePower(frequency), drivenSpectrum.LinePower(frequency))};
}

} // namespace sonarith::measure
