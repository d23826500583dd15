/*
 * Carries out the part shared by commands that analyse channels one by one: get a recording, pick
 * channels, analyse each and write one JSON result. The recording comes from a file, or from a
 * live loop whose steady stretch is cut out before the analysis. The caller supplies two
 * callbacks, one that builds the stimulus and one that measures a channel. Objects are collected
 * first and written at the end, so a channel that fails leaves no partial result.
 */
#include "cli/measure/ChannelAnalysis.h"

#include "cli/CommandMessages.h"
#include "cli/measure/MeasureFiles.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace {

// The recording the options choose, or the exit status after the reason was shown.
std::optional<AudioRecording> ChosenRecording(std::string_view command, const ChannelAnalysisOptions& options,
                                              const std::function<LiveStimulus()>& stimulus, int& status)
{
    const std::optional<bool> live = ChoosesLiveLoop(command, options.live, options.in, "--in");
    if (!live) {
        // Status 2 marks a wrong choice of input, as opposed to 1 for a recording that could not
        // be had.
        status = 2;
        return std::nullopt;
    }
    // Set ahead of the file branch, so that an empty result from ReadRecording already carries the
    // failure status.
    status = 1;
    if (!*live)
        return ReadRecording(command, options.in);
    // The stimulus is built only on this path; measuring a file never synthesises one.
    const LiveStimulus played = stimulus();
    const std::optional<AudioRecording> recording =
        RecordCheckedLoop(command, options.live, played.channels, played.signalOn, status);
    if (!recording)
        return std::nullopt;
    // A successful recording has just set status to 0, so it goes back to 1 in case the steady
    // part cannot be cut out.
    status = 1;
    return SteadyPart(command, *recording, played.seconds, played.signalOn);
}

} // namespace

// The options are bound by reference, so the struct must outlive parsing.
void DeclareChannelAnalysisOptions(CLI::App& app, ChannelAnalysisOptions& options)
{
    app.add_option("--in", options.in, "the recording (WAV or any file libsndfile reads)");
    DeclareLiveLoopOptions(app, options.live);
    app.add_option("--channel", options.channel, "measure only this channel (all by default)")
        ->check(CLI::IsMember({"left", "right"}));
    app.add_option("--out", options.out, "the JSON file to write (standard output without it)");
}

int RunChannelAnalysis(std::string_view command, const ChannelAnalysisOptions& options,
                       const std::function<LiveStimulus()>& stimulus, const ChannelAnalysis& analyse)
{
    int status = 0;
    const std::optional<AudioRecording> recording = ChosenRecording(command, options, stimulus, status);
    // The status matters only when there is no recording; it then tells bad usage (2), a failure
    // (1) and a stopped run (130) apart.
    if (!recording)
        return status;
    std::vector<std::size_t> chosen;
    // No name means every channel in file order, however many there are; a name must resolve to a
    // channel of this recording or the command ends with 1.
    if (options.channel.empty()) {
        for (std::size_t channel = 0; channel < recording->channels.size(); ++channel)
            chosen.push_back(channel);
    } else if (const std::optional<std::size_t> channel = ChosenChannel(command, options.channel, *recording)) {
        chosen.push_back(*channel);
    } else {
        return 1;
    }
    std::vector<JsonObject> channels;
    for (const std::size_t channel : chosen) {
        const std::string name = ChannelName(channel, recording->channels.size());
        JsonObject figures;
        figures.Add("channel", name);
        // The callback adds to the object that already holds the channel's name, so the name stays
        // first. A text returned is the failure, and the half-filled object is dropped with it.
        if (std::string problem = analyse(recording->channels[channel], recording->sampleRate, figures); !problem.empty())
            return Fail(command, "the recording's " + name + " channel " + problem);
        channels.push_back(std::move(figures));
    }
    return WriteResult(command, options.out, JsonObject().Add("channels", channels).Text() + "\n");
}
