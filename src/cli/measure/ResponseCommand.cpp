/*
 * Measures a frequency response from a sweep that is either played through a live loop or read
 * from a recording. Both ways end with a recording and settings at its sample rate, from which the
 * sweep is built again and used to analyse the chosen channel. The response then goes to the CSV
 * and, where asked for, to a JSON summary, an impulse response WAV and a plot, in that order. The
 * first failure ends the run with its status, and results already written stay.
 */
#include "base/AudioFormat.h"
#include "cli/CommandMessages.h"
#include "measure/JsonWriter.h"
#include "cli/measure/LiveLoop.h"
#include "cli/measure/MeasureCommands.h"
#include "cli/measure/MeasureFiles.h"
#include "cli/measure/ResponsePlot.h"
#include "cli/measure/SweepOptions.h"
#include "cli/measure/WavFileWriter.h"
#include "measure/ResultFigures.h"
#include "measure/SweepResponse.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using sonarith::measure::SweepResponse;
using sonarith::measure::SynchronizedSweep;

constexpr const char* kCommand = "measure response";

// The parser fills these fields, but settings.sampleRate is set by MeasureResponse before any
// sweep is built, since it must follow the recording.
struct ResponseOptionValues {
    std::string recorded;
    LiveLoopOptions live;
    sonarith::measure::SweepSettings settings;
    std::string channel = "left";
    std::string out;
    std::string summary;
    std::string ir;
    std::string plot;
};

// Plays the sweep on both channels through the loop and records it; empty, with the exit
// status, when the loop or its level fails. The measured channel must bring the sweep back;
// the other may be left unconnected.
std::optional<AudioRecording> RecordSweep(const ResponseOptionValues& options, int& status,
                                         std::uint64_t& stimulusStartFrame)
{
    // The settings must already have passed SynchronizedSweep::Problem, and must hold the streams'
    // rate.
    const SynchronizedSweep sweep(options.settings);
    return RecordCheckedLoop(kCommand, options.live, {sweep.stimulus(), sweep.stimulus()},
                             {options.channel == "left", options.channel == "right"}, status, &stimulusStartFrame);
}

int MeasureResponse(ResponseOptionValues& options)
{
    // An empty choice means the usage error has already been shown, so only the status is left to
    // return.
    const std::optional<bool> choice = ChoosesLiveLoop(kCommand, options.live, options.recorded, "--recorded");
    if (!choice)
        return 2;
    const bool live = *choice;
    // The sweep is rebuilt at the recording's own rate; the streams' is 44100 Hz.
    options.settings.sampleRate = sonarith::kSampleRate;
    std::optional<AudioRecording> recording;
    // The recording's frames before the sweep went to the output: the streams' start-up, which
    // the loop's latency leaves out. A recording from a file starts with the stimulus as written.
    std::uint64_t stimulusStartFrame = 0;
    if (live) {
        // Checked before anything is played. Settings that suit one rate may not suit another, so
        // the message names the rate.
        if (std::string problem = SynchronizedSweep::Problem(options.settings); !problem.empty()) {
            ShowMessage(kCommand, problem + " (the streams are at " + NumberText(sonarith::kSampleRate) + " Hz)");
            return 2;
        }
        int status = 0;
        recording = RecordSweep(options, status, stimulusStartFrame);
        // The reason has been shown; the status is passed on unchanged, so that a run stopped by
        // Ctrl+C still ends with 130.
        if (!recording)
            return status;
    } else {
        recording = ReadRecording(kCommand, options.recorded);
        if (!recording)
            return 1;
        // The file's rate is known only once it is read, so the settings are checked after that
        // here, and not before as in the live case.
        options.settings.sampleRate = recording->sampleRate;
        if (std::string problem = SynchronizedSweep::Problem(options.settings); !problem.empty()) {
            ShowMessage(kCommand, problem + " (" + options.recorded + " is at " + NumberText(recording->sampleRate) + " Hz)");
            return 2;
        }
    }
    const std::optional<std::size_t> channel = ChosenChannel(kCommand, options.channel, *recording);
    if (!channel)
        return 1;
    // Built from the same settings as the sweep that was played, or at the file's rate, so that it
    // lines up with the recording sample for sample.
    const SynchronizedSweep sweep(options.settings);
    auto measured = sonarith::measure::AnalyseSweepResponse(sweep, recording->channels[*channel]);
    // The problem text is worded to follow "the recording", so it completes the sentence.
    if (auto* problem = std::get_if<std::string>(&measured))
        return Fail(kCommand, "the recording " + *problem);
    const SweepResponse& response = std::get<SweepResponse>(measured);

    // The same start and end go to the plot below, so its axis matches the range asked for here.
    const std::vector<ResponseRow> rows = ResponseRows(response, options.settings.startHz, options.settings.endHz);
    const std::string channelName = ChannelName(*channel, recording->channels.size());
    if (int status = WriteResult(kCommand, options.out, ResponseCsv(rows)); status != 0)
        return status;
    if (!options.summary.empty()) {
        JsonObject object;
        // The latency found counts from the recording's first frame, so the frames before the
        // sweep went out are taken off: found at 5000 with a start of 4410, it is 590 samples. For
        // a file the start is 0 and nothing changes, and the summary gets no start frame at all.
        sonarith::measure::AddResponseSummary(object, sweep, response.latencySamples() - double(stimulusStartFrame),
                                              live ? std::optional(double(stimulusStartFrame)) : std::nullopt,
                                              channelName);
        const std::string summary = object.Text() + "\n";
        if (int status = WriteResult(kCommand, options.summary, summary); status != 0)
            return status;
    }
    std::string error;
    // An empty path skips the write. The impulse response is written as one channel at the
    // recording's rate, so its time scale is that of the recording.
    if (!options.ir.empty() &&
        !WriteFloatWavFile(options.ir, {response.impulse()}, recording->sampleRate, error))
        return Fail(kCommand, "cannot write " + options.ir + ": " + error);
    const std::string source =
        live ? options.live.outputDevice + " to " + options.live.inputDevice : options.recorded;
    const std::string title = "Response of " + source + ", " + channelName + " channel: " +
                              NumberText(options.settings.startHz) + " Hz to " + NumberText(options.settings.endHz) +
                              " Hz at " + NumberText(options.settings.levelDbfs) + " dBFS";
    if (!options.plot.empty() && !WriteResponsePlot(options.plot, rows, options.settings.startHz, options.settings.endHz, title, error))
        return Fail(kCommand, "cannot write " + options.plot + ": " + error);
    return 0;
}

} // namespace

MeasureCommand DeclareResponseCommand(CLI::App& measure)
{
    // CLI11 keeps references to these fields and writes to them when it parses, after this
    // function has returned. The closure's shared pointer keeps them alive until the command has
    // run.
    auto options = std::make_shared<ResponseOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "response",
        "Deconvolves a recording of the sweep those options describe (at the recording's rate) into the linear "
        "response, its latency and the harmonics' responses. CSV: frequency_hz, magnitude_db (re unity gain), "
        "phase_deg (the latency removed), hd2_db … hd5_db (the K-th harmonic at K × f re the linear response at "
        "f; empty where K × f is above the end), one row per 1/24 octave. With devices it plays the sweep on both "
        "channels itself, recording from before it starts until its tail has come back. " + std::string(kLiveLoopLimits));
    app->add_option("--recorded", options->recorded, "the recording (WAV or any file libsndfile reads)");
    DeclareLiveLoopOptions(*app, options->live);
    DeclareSweepOptions(*app, options->settings);
    // Limiting the values to these two matters to the code above: the live level check compares
    // against both names, and ChosenChannel takes anything but "right" as left.
    app->add_option("--channel", options->channel, "the recording's channel to measure")
        ->check(CLI::IsMember({"left", "right"}))
        ->capture_default_str();
    app->add_option("--out", options->out, "the response as CSV")->required();
    app->add_option("--summary", options->summary, "the latency and the sweep as JSON");
    app->add_option("--ir", options->ir, "the linear impulse response as a 32-bit float WAV file");
    app->add_option("--plot", options->plot, "magnitude, HD2 and HD3 over a logarithmic axis as a PNG image");
    return {app, [options] { return MeasureResponse(*options); }};
}
