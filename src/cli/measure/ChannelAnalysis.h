#pragma once

#include "cli/measure/JsonWriter.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

// The options of a command that analyses each channel of a recording on its own.
struct ChannelAnalysisOptions {
    std::string in;
    std::string channel; // empty: every channel
    std::string out;
};
void DeclareChannelAnalysisOptions(CLI::App& app, ChannelAnalysisOptions& options);

// Adds one channel's figures to its object (after its "channel"), or says why the recording
// gives none (a sentence that follows "the recording").
using ChannelAnalysis = std::function<std::string(std::span<const double> samples, double sampleRate, JsonObject& figures)>;

// Analyses each channel (or the one chosen) and writes {"channels":[{"channel":NAME, …}, …]}:
// 0, or 1 when the file or any channel fails (nothing is written then).
int RunChannelAnalysis(std::string_view command, const ChannelAnalysisOptions& options, const ChannelAnalysis& analyse);
