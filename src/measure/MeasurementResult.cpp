/*
 * Turns a recorded loop into one test's figures, JSON text and plot data. AnalyseRun chooses the
 * path by the test's kind: a response goes uncut to AnalyseResponse, noise is read whole, and the
 * other tests are first cut to their steady part. Tone, noise and IMD then pass channel by channel
 * through AnalyseChannel, while crosstalk compares both channels at once. The helpers fill one
 * MeasurementResult handed down by reference. A step that fails leaves its reason in problem and
 * json empty, so problem is to be looked at before anything else.
 */
#include "measure/MeasurementResult.h"

#include <algorithm>
#include <cmath>

#include "measure/JsonWriter.h"
#include "measure/CrosstalkAnalysis.h"
#include "measure/ImdAnalysis.h"
#include "measure/NoiseAnalysis.h"
#include "measure/ResponseTable.h"
#include "measure/ResultFigures.h"
#include "measure/SweepResponse.h"
#include "measure/ToneAnalysis.h"

namespace {

using namespace sonarith::measure;

// AES17's dynamic range is read with the tone at -60 dBFS; a tone within this of it counts.
constexpr double kDynamicRangeLevelDbfs = -60;
constexpr double kDynamicRangeTolerance = 1;
// Where the response's table reads its level.
constexpr double kLevelHz = 1000;
// What a figure of minus infinity reads as: a channel of zeros, as a perfect loop gives.
constexpr const char* kDigitalSilence = "digital silence";

// With two decimals the limit is 0.005: -0.004 becomes 0 and reads "0.00", while -0.006 stays and
// reads "-0.01".
std::string Fixed(double value, int decimals, const char* unit)
{
    // No "-0.00": a value that rounds to zero reads as zero.
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    // snprintf cuts a text that does not fit and still ends it with a zero, so a huge value is
    // shortened and cannot overrun the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

std::string Percent(double percent)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4g %%", percent);
    return text;
}

// A recording of a loop holds silence before the stimulus and after it. A steady test is
// read where the driven channel stays above half its peak, less a tenth at either end for the
// fades and the loop's settling; a silent recording whole.
constexpr double kSteadyShare = 0.1;

// Every channel is cut at the same frames, those found on the driven one, so the channels stay
// aligned and equally long. If the driven channel is loud from frame 24000 up to 120000, the
// margin is 9600 and frames 33600 up to 110400 are kept.
std::vector<std::vector<double>> SteadyPart(const std::vector<std::vector<double>>& channels, std::size_t driven)
{
    const std::vector<double>& samples = channels[driven];
    double peak = 0;
    for (const double value : samples)
        peak = std::max(peak, std::abs(value));
    // In a silent channel no sample would count as loud: first would be the size, last 0, and the
    // unsigned last - first would wrap round.
    if (peak == 0)
        return channels;
    // A finite peak is above its own half, so both searches find at least that sample and last
    // comes out greater than first.
    const auto loud = [peak](double value) { return std::abs(value) > peak / 2; };
    const auto first = std::size_t(std::find_if(samples.begin(), samples.end(), loud) - samples.begin());
    // The search from the back gives one past the last loud sample: with ten samples and the last
    // loud one at index 7, last is 8.
    const auto last = std::size_t(samples.rend() - std::find_if(samples.rbegin(), samples.rend(), loud));
    // Rounded down, so fewer than ten frames lose nothing, and two margins together stay shorter
    // than the stretch they are taken from.
    const auto margin = std::size_t(kSteadyShare * double(last - first));
    std::vector<std::vector<double>> steady;
    for (const std::vector<double>& channel : channels)
        steady.emplace_back(channel.begin() + std::ptrdiff_t(first + margin), channel.begin() + std::ptrdiff_t(last - margin));
    return steady;
}

const char* ChannelName(std::size_t channel)
{
    return channel == 0 ? "left" : "right";
}

// The analysed channels: one, or both for Both.
std::vector<std::size_t> Analysed(InputChannel input)
{
    // Left comes before right for Both, and callers rely on it: the first entry is the channel
    // whose level decides the steady part, and the one whose figures lead the JSON.
    switch (input) {
    case InputChannel::Left: return {0};
    case InputChannel::Right: return {1};
    case InputChannel::Both: return {0, 1};
    }
    return {0};
}

// ListSavedRuns reads these two keys back to name the loop, so they must keep the same spelling
// there.
JsonObject& AddLoop(JsonObject& object, const MeasuredLoop& loop)
{
    return object.Add("output_device", loop.output).Add("input_device", loop.input);
}

// Builds the sweep again from the settings instead of being given the samples. Settings and rate
// must therefore be those TestStimulus played with, or the recording is compared with another
// sweep.
void AnalyseResponse(const TestSettings& settings, const std::vector<double>& recording, std::size_t channel,
                     double rate, const MeasuredLoop& loop, MeasurementResult& result)
{
    SweepSettings sweepSettings = settings.sweep;
    sweepSettings.sampleRate = rate;
    const SynchronizedSweep sweep(sweepSettings);
    auto measured = AnalyseSweepResponse(sweep, recording);
    if (auto* problem = std::get_if<std::string>(&measured)) {
        // The analysers' problems are worded to follow a subject, here and in AnalyseRun, so the
        // sentence is completed where the subject is known.
        result.problem = "the recording " + *problem;
        return;
    }
    const SweepResponse& response = std::get<SweepResponse>(measured);
    result.rows = ResponseRows(response, sweepSettings.startHz, sweepSettings.endHz);
    result.csv = ResponseCsv(result.rows);
    result.impulse = response.impulse();
    // Both terms count frames from the start of the recording. A response found at 5280 with the
    // stimulus started at 4800 leaves 480 frames, which at 48000 Hz are shown as 10.00 ms.
    const double latency = response.latencySamples() - double(loop.stimulusStartFrame);
    JsonObject summary;
    AddResponseSummary(summary, sweep, latency, double(loop.stimulusStartFrame), ChannelName(channel));
    result.json = AddLoop(summary, loop).Text() + "\n";
    // The level at 1 kHz, or at the sweep's nearer end when it does not reach 1 kHz.
    const double levelHz = std::clamp(kLevelHz, sweepSettings.startHz, sweepSettings.endHz);
    // The label takes the clamped frequency, so a sweep that starts at 2000 Hz shows its level
    // there and says so. A linear magnitude of 0.5 reads -6.02 dB.
    result.figures = {{"Latency", Fixed(latency / rate * 1000, 2, "ms")},
                      {"Level at " + NumberText(levelHz) + " Hz",
                       Fixed(20 * std::log10(std::abs(response.Linear(levelHz))), 2, "dB")}};
}

// Adds one channel's figures to the JSON and the table; a problem when it gives none.
std::string AnalyseChannel(const TestSettings& settings, const std::vector<double>& samples, double rate,
                           double inputVolts, JsonObject& figures, MeasurementResult& result)
{
    switch (settings.kind) {
    case TestKind::Distortion: {
        auto measured = AnalyseTone(samples, rate);
        if (auto* problem = std::get_if<std::string>(&measured))
            return *problem;
        const ToneResult& tone = std::get<ToneResult>(measured);
        AddToneFigures(figures, tone);
        result.figures.insert(result.figures.end(),
                              {{"Fundamental", Fixed(tone.fundamentalHz, 2, "Hz")},
                               {"Level", Fixed(tone.levelDbfs, 2, "dBFS") + VoltageLevels(tone.levelDbfs, inputVolts)},
                               {"THD", Fixed(tone.thdDb, 1, "dB") + " (" + Percent(tone.thdPercent) + ")"},
                               {"THD+N", Fixed(tone.thdNDb, 1, "dB") + " (" + Percent(tone.thdNPercent) + ")"},
                               {"Residual", Fixed(tone.residualDbfs, 1, "dBFS")}});
        // A tone at -60.3 dBFS with a residual of -98.2 dBFS adds a dynamic range of 98.2 dB. One
        // at -58.5 dBFS is 1.5 dB off and adds no such row.
        if (std::abs(tone.levelDbfs - kDynamicRangeLevelDbfs) <= kDynamicRangeTolerance)
            result.figures.push_back({"Dynamic range", Fixed(-tone.residualDbfs, 1, "dB")});
        // There is one set of bars for the run: with both channels analysed the left one's
        // harmonics stay, and the right one's are taken when the left gave none.
        if (result.harmonicsDb.empty())
            result.harmonicsDb = tone.harmonicsDb;
        return {};
    }
    case TestKind::Noise: {
        auto measured = AnalyseNoise(samples, rate);
        if (auto* problem = std::get_if<std::string>(&measured))
            return *problem;
        const NoiseResult& noise = std::get<NoiseResult>(measured);
        AddNoiseFigures(figures, noise);
        // The levels of a channel of zeros have no finite decibel value to format, so words stand
        // in for all three figures.
        if (noise.digitalSilence)
            result.figures.insert(result.figures.end(),
                                  {{"Noise", kDigitalSilence}, {"Noise (A)", kDigitalSilence}, {"Peak", kDigitalSilence}});
        else
            result.figures.insert(result.figures.end(), {{"Noise", Fixed(noise.rmsDbfs, 1, "dBFS") + VoltageLevels(noise.rmsDbfs, inputVolts)},
                                                         {"Noise (A)", Fixed(noise.rmsDbfsA, 1, "dBFS(A)")},
                                                         {"Peak", Fixed(noise.peakDbfs, 1, "dBFS")}});
        return {};
    }
    case TestKind::Imd: {
        auto measured = AnalyseImd(samples, rate, settings.imd);
        if (auto* problem = std::get_if<std::string>(&measured))
            return *problem;
        const ImdResult& imd = std::get<ImdResult>(measured);
        AddImdFigures(figures, settings.imd, imd);
        result.figures.push_back({"IMD", Fixed(imd.imdDb, 1, "dB") + " (" + Percent(imd.imdPercent) + ")"});
        return {};
    }
    // AnalyseRun deals with these two kinds itself before it comes to the single channels.
    case TestKind::Response:
    case TestKind::Crosstalk:
        break;
    }
    return {};
}

} // namespace

MeasurementResult AnalyseRun(const TestSettings& settings, const std::vector<std::vector<double>>& recorded,
                             double sampleRate, const MeasuredLoop& loop)
{
    MeasurementResult result;
    result.kind = settings.kind;
    // Asked for even when one input is analysed, since the code below indexes channels 0 and 1
    // without a further check.
    if (recorded.size() < 2) {
        result.problem = "the recording has no two channels";
        return result;
    }
    if (settings.kind == TestKind::Response) {
        // A response is read on one channel, so Both takes the left here.
        const std::size_t channel = settings.input == InputChannel::Right ? 1 : 0;
        AnalyseResponse(settings, recorded[channel], channel, sampleRate, loop, result);
        return result;
    }
    // Crosstalk drives the left input; the other tones the channel analysed first. Noise is
    // read whole: it has no stimulus to find.
    const std::size_t driven = settings.kind == TestKind::Crosstalk ? 0 : Analysed(settings.input).front();
    // With Both, the left channel's level decides the cut for the right one too.
    const std::vector<std::vector<double>> channels =
        settings.kind == TestKind::Noise ? recorded : SteadyPart(recorded, driven);
    JsonObject top;
    if (settings.kind == TestKind::Crosstalk) {
        auto measured = AnalyseCrosstalk(channels, sampleRate);
        if (auto* problem = std::get_if<std::string>(&measured)) {
            result.problem = "the recording " + *problem;
            return result;
        }
        const CrosstalkResult& crosstalk = std::get<CrosstalkResult>(measured);
        JsonObject channel;
        AddCrosstalkFigures(channel, crosstalk, ChannelName(crosstalk.channel), ChannelName(crosstalk.driven));
        // A list of one, so that crosstalk has the same layout as the other channel tests and
        // Headline can read the first entry for each of them.
        top.Add("channels", std::span(&channel, 1));
        result.figures = {{"Crosstalk", crosstalk.digitalSilence ? kDigitalSilence : Fixed(crosstalk.crosstalkDb, 1, "dB")},
                          {"Driven", std::string(ChannelName(crosstalk.driven)) + ", at " +
                                         Fixed(crosstalk.frequencyHz, 1, "Hz")}};
    } else {
        std::vector<JsonObject> analysed;
        for (const std::size_t channel : Analysed(settings.input)) {
            JsonObject figures;
            figures.Add("channel", ChannelName(channel));
            // Marks where this channel's rows begin. A left tone that fills rows 0 to 4 leaves the
            // right one starting at 5; renaming from 0 again would give "Right Left Level".
            const std::size_t shown = result.figures.size();
            if (std::string problem = AnalyseChannel(settings, channels[channel], sampleRate, loop.calibration.inputVolts, figures, result);
                !problem.empty()) {
                // When the right channel fails after the left succeeded, the left one's rows stay
                // in figures although the run as a whole has a problem.
                result.problem = std::string("the recording's ") + ChannelName(channel) + " channel " + problem;
                return result;
            }
            // Both channels' figures in one table: each named after its channel.
            if (settings.input == InputChannel::Both)
                for (std::size_t i = shown; i < result.figures.size(); ++i)
                    result.figures[i].first = std::string(channel == 0 ? "Left " : "Right ") + result.figures[i].first;
            analysed.push_back(std::move(figures));
        }
        top.Add("channels", analysed);
    }
    result.json = AddLoop(top, loop).Text() + "\n";
    return result;
}
