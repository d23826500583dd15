#pragma once

#include "audio/AudioTypes.h"
#include "audio/StreamProfile.h"
#include "audiofile/ChannelChoice.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

// The input of the analysis commands (spectrum, waterfall, scope): an audio file of any format
// libsndfile reads, or a live input device, handed to an engine's input callback as stereo
// 16-bit frames at 44100 Hz in buffers of 11025 frames, as the input stream does. The channel
// choice decides what the engines' left plus right is: the first two channels (the mix), or
// one channel alone, which comes as that channel on the left and silence on the right.

inline constexpr std::uint32_t kAnalysisFramesPerBuffer = kInputFramesPerBuffer;

struct AnalysisSource {
    std::string filePath;  // --in FILE
    std::string device;    // --device UID|NAME
    double seconds = 0;    // --seconds S (with --device)
    bool secondsGiven = false;
    std::vector<std::string> audioOptions;  // --audio=MODE: which audio services list devices
    ChannelChoice channel;  // --channel mix|left|right|N
};

// The analysis commands' help on their input, after each command's own description.
inline constexpr const char* kAnalysisInputDescription =
    "\n"
    "The input is an audio file of any format libsndfile reads (WAV, W64, RF64, FLAC, AIFF, ...)\n"
    "or an input device. A file's samples are taken to 16 bits; a file at another rate than\n"
    "44100 Hz is converted to it with libsoxr at its very high quality, as a line on standard\n"
    "error says. --channel mix (the default) takes the first two channels as left and right\n"
    "(a mono file's one channel is both), which the spectrum and the waterfall add; left, right\n"
    "or N takes one channel alone, at its own level, handed on as the left with a silent right.\n"
    "A file of more than two channels needs --channel.\n";

// The longest capture --seconds takes.
inline constexpr double kAnalysisMaxSeconds = 86400;

// Declares the input options on an analysis command: --in, --device, --seconds, --audio=MODE,
// --channel.
void AddAnalysisSourceOptions(CLI::App& command, AnalysisSource& source);

// What is wrong with the input the options chose, if anything: exactly one is needed (--in,
// or --device with --seconds), and a device has only channels 0 and 1.
std::string AnalysisSourceProblem(const AnalysisSource& source);

// Feeds every whole buffer of the input to callback(context, ...) on the calling thread, then
// returns: a file's buffers one after another, a device's as its input stream captures them,
// for the whole buffers of S seconds. A file at another rate is converted to 44100 Hz, and a
// line on standard error says so. Returns 0 when fed, or 1 after writing to standard error
// what went wrong (libsndfile's message for a file it cannot read, a file of more than two
// channels without a channel chosen, a channel the file does not have, a device that is not
// there or delivers too little). A partial last buffer is not fed; a line on standard error
// says how many frames were left over.
int FeedAnalysisInput(const AnalysisSource& source, AudioQueueCallback callback, void* context);
