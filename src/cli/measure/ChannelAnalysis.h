#pragma once

#include "measure/JsonWriter.h"
#include "cli/measure/LiveLoop.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

// The options of a command that analyses each channel of a recording on its own: a file, or
// a live loop the command plays its stimulus through.
struct ChannelAnalysisOptions {
    std::string in;
    LiveLoopOptions live;
    std::string channel; // empty: every channel
    std::string out;
};
void DeclareChannelAnalysisOptions(CLI::App& app, ChannelAnalysisOptions& options);

// What a command plays through a live loop: the stimulus, which channels must come back with
// a signal, and the seconds of it that are measured (ToneStimulus's, or the last ones of a
// recording of silence).
struct LiveStimulus {
    std::vector<std::vector<double>> channels;
    std::vector<bool> signalOn;
    double seconds;
};

// Adds one channel's figures to its object (after its "channel"), or says why the recording
// gives none (a sentence that follows "the recording").
using ChannelAnalysis = std::function<std::string(std::span<const double> samples, double sampleRate, JsonObject& figures)>;

// Analyses each channel (or the one chosen) of the file, or of what the loop brought back of
// the stimulus, and writes {"channels":[{"channel":NAME, …}, …]}: 0, 1 when the file, the
// devices or any channel fails (nothing is written then), 2 when the options choose no input
// or two, 130 when a signal stopped the run.
int RunChannelAnalysis(std::string_view command, const ChannelAnalysisOptions& options,
                       const std::function<LiveStimulus()>& stimulus, const ChannelAnalysis& analyse);
