#pragma once

#include "audio/AudioTypes.h"
#include "audio/StreamProfile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

// The input of the analysis commands (spectrum, waterfall): a WAV file or a live input device,
// handed to an engine's input callback in buffers of 11025 frames, as the input stream does.

inline constexpr std::uint32_t kAnalysisFramesPerBuffer = kInputFramesPerBuffer;

struct AnalysisSource {
    std::string wavPath;  // --in FILE.wav
    std::string device;   // --device UID|NAME
    double seconds = 0;   // --seconds S (with --device)
    bool secondsGiven = false;
    std::vector<std::string> audioOptions;  // --audio=MODE: which audio services list devices
};

// The longest capture --seconds takes.
inline constexpr double kAnalysisMaxSeconds = 86400;

// Declares the input options on an analysis command: --in, --device, --seconds, --audio=MODE.
void AddAnalysisSourceOptions(CLI::App& command, AnalysisSource& source);

// What is wrong with the input the options chose, if anything: exactly one is needed (--in,
// or --device with --seconds).
std::string AnalysisSourceProblem(const AnalysisSource& source);

// Feeds every whole buffer of the input to callback(context, ...) on the calling thread, then
// returns: a file's buffers one after another, a device's as its input stream captures them,
// for the whole buffers of S seconds. Returns 0 when fed, or 1 after writing to standard
// error what went wrong (an unreadable file, a file that is not a 44100 Hz two-channel 16-bit
// PCM WAV, a device that is not there or delivers too little). A partial last buffer is not
// fed; a line on standard error says how many frames were left over.
int FeedAnalysisInput(const AnalysisSource& source, AudioQueueCallback callback, void* context);
