/*
 * Measures how much of a tone on one side leaks into the other. A file is analysed as it is and
 * gives one result; with devices the command records two loops, left side driven and then right,
 * and gives one result for each. Both paths use the same analysis and write a "channels" array, so
 * readers of the JSON meet one shape. In the live path the recordings are saved before they are
 * judged, and only then checked, trimmed and analysed.
 */
#include "cli/CommandMessages.h"
#include "measure/JsonWriter.h"
#include "measure/ResultFigures.h"
#include "cli/measure/LiveLoop.h"
#include "cli/measure/MeasureCommands.h"
#include "cli/measure/MeasureFiles.h"
#include "measure/CrosstalkAnalysis.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <memory>

namespace {

constexpr const char* kCommand = "measure crosstalk";

// The initial values double as the defaults shown in the help, and they apply to the live loop
// only.
struct CrosstalkOptionValues {
    std::string in;
    LiveLoopOptions live;
    double frequencyHz = 1000;
    double levelDbfs = -1;
    double seconds = 2;
    std::string out;
};

// The figures of a recording of one side driven, or the reason it has none (shown).
std::optional<JsonObject> Crosstalk(const AudioRecording& recording)
{
    auto measured = sonarith::measure::AnalyseCrosstalk(recording.channels, recording.sampleRate);
    // The analysis returns either its figures or a sentence fragment that completes "the recording
    // ...".
    if (auto* problem = std::get_if<std::string>(&measured)) {
        Fail(kCommand, "the recording " + *problem);
        return std::nullopt;
    }
    const auto& crosstalk = std::get<sonarith::measure::CrosstalkResult>(measured);
    const std::size_t count = recording.channels.size();
    JsonObject figures;
    // The analysis finds out for itself which channel is driven, so both names come from its
    // result and not from the side the command meant to drive.
    sonarith::measure::AddCrosstalkFigures(figures, crosstalk, ChannelName(crosstalk.channel, count),
                                           ChannelName(crosstalk.driven, count));
    return figures;
}

// Unlike the live path, this analyses the recording from end to end without trimming or checking
// its level first.
int MeasureFile(const CrosstalkOptionValues& options)
{
    const std::optional<AudioRecording> recording = ReadRecording(kCommand, options.in);
    if (!recording)
        return 1;
    const std::optional<JsonObject> channel = Crosstalk(*recording);
    if (!channel)
        return 1;
    // A span of one element turns the single object into an array, matching the output of the live
    // loop.
    return WriteResult(kCommand, options.out, JsonObject().Add("channels", std::span(&*channel, 1)).Text() + "\n");
}

// Drives the left side, then the right, and reports the leak into the other of each.
int MeasureLoop(const CrosstalkOptionValues& options)
{
    // The level is a peak in dBFS, so it is divided by 20: -20 gives an amplitude of 0.1, and the
    // default -1 gives about 0.891.
    const std::vector<StimulusTone> tone = {{options.frequencyHz, std::pow(10.0, options.levelDbfs / 20)}};
    // Each row says which channels carry the tone. The same row later tells the level check and
    // the trimming which channel must hold a signal.
    const std::vector<std::vector<bool>> sides = {{true, false}, {false, true}};
    std::vector<LiveRun> runs;
    for (const std::vector<bool>& driven : sides) {
        runs.push_back(RecordLoop(kCommand, options.live, ToneStimulus(tone, options.seconds, driven), kLoopTailSeconds));
        // The second side is not played after a failed first one. The last element of runs
        // therefore carries the status of the whole sequence, and there is at least one element
        // because there are two sides.
        if (runs.back().status != 0)
            break;
    }
    // A run stopped by a signal, or that found no device, leaves nothing to keep.
    if (runs.back().status != 0 && runs.back().frames.empty())
        return runs.back().status;
    // Pointers are collected only after the loop, because adding to runs may move its elements.
    std::vector<const LiveRun*> recorded;
    for (const LiveRun& run : runs)
        recorded.push_back(&run);
    // Saving comes before the status is examined, so a run that failed midway still leaves its
    // recording for inspection.
    if (SaveRecording(kCommand, options.live, recorded) != 0)
        return 1;
    if (runs.back().status != 0)
        return runs.back().status;
    std::vector<JsonObject> channels;
    // Reached only when both runs succeeded, so runs and sides have the same length and share an
    // index.
    for (std::size_t side = 0; side < sides.size(); ++side) {
        // The undriven channel may be silent without failing here; the driven one may not.
        if (CheckLoopLevel(kCommand, runs[side].recording, sides[side]) != 0)
            return 1;
        // Cuts away the fades and the delay of the loop, leaving the requested seconds of steady
        // tone.
        const std::optional<AudioRecording> steady = SteadyPart(kCommand, runs[side].recording, options.seconds, sides[side]);
        if (!steady)
            return 1;
        const std::optional<JsonObject> channel = Crosstalk(*steady);
        if (!channel)
            return 1;
        channels.push_back(*channel);
    }
    return WriteResult(kCommand, options.out, JsonObject().Add("channels", channels).Text() + "\n");
}

// Returns 2 when the options name neither input or mix the two; otherwise the status of the path
// taken.
int MeasureCrosstalk(const CrosstalkOptionValues& options)
{
    const std::optional<bool> choice = ChoosesLiveLoop(kCommand, options.live, options.in, "--in");
    if (!choice)
        return 2;
    return *choice ? MeasureLoop(options) : MeasureFile(options);
}

} // namespace

MeasureCommand DeclareCrosstalkCommand(CLI::App& measure)
{
    // Parsing fills this struct through references after the function has returned; the callback's
    // copy of the pointer keeps it alive until the command has run.
    auto options = std::make_shared<CrosstalkOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "crosstalk",
        std::string("Measures crosstalk in a two-channel recording of a tone on one side: the louder channel is the "
                    "driven one; crosstalk_db is the driven tone's level in the other channel re the driven channel, "
                    "in the tone's narrow band only (noise and other signals do not count); an undriven channel of "
                    "digital zeros reads crosstalk_db as null (minus infinity) and digital_silence as true. With "
                    "devices it drives the left side, then the right, and reports both (--save-recording keeps the "
                    "two recordings one after the other). ") +
            kLiveLoopLimits);
    app->add_option("--in", options->in, "the recording (WAV or any file libsndfile reads)");
    DeclareLiveLoopOptions(*app, options->live);
    DeclareStimulusFrequency(*app, options->frequencyHz, "with devices: the tone's frequency (Hz)");
    DeclareStimulusLevel(*app, options->levelDbfs, "with devices: the tone's level (dBFS, its peak)");
    DeclareStimulusSeconds(*app, options->seconds, "with devices: the seconds of each side's tone measured");
    app->add_option("--out", options->out, "the JSON file to write (standard output without it)");
    return {app, [options] { return MeasureCrosstalk(*options); }};
}
