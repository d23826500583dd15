#pragma once

#include "audio/AudioTypes.h"
#include "audio/StreamProfile.h"
#include "cli/Commands.h"
#include "cli/OptionValues.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads the input option at arguments[index], if it is one (--in, --device, --seconds,
// --audio=MODE), advancing index to its value; error says what is wrong with a bad one.
OptionMatch TakeAnalysisSourceOption(const CommandArguments& arguments, std::size_t& index,
                                     AnalysisSource& source, std::string& error);

// True when exactly one input was chosen (--in, or --device with --seconds).
bool AnalysisSourceIsComplete(const AnalysisSource& source);

// Reads an analysis command's options: the input options, and every other one through
// takeOwn(index), which takes the option at arguments[index] as TakeAnalysisSourceOption
// does and returns what is wrong with it (an unknown option, a value it cannot use), or
// nothing. Returns the first problem, naming the option and its value, or that the input is
// not complete; nothing when the options are good.
std::string TakeAnalysisOptions(const CommandArguments& arguments, AnalysisSource& source,
                                const std::function<std::string(std::size_t& index)>& takeOwn);

// An analysis command's usage text: its synopsis, the input options, then its own options.
std::string AnalysisUsage(std::string_view synopsis, std::string_view options);

// True when --help stands anywhere among the arguments: an analysis command then shows its
// usage whatever else it was given.
bool HasAnalysisHelpOption(const CommandArguments& arguments);

// Feeds every whole buffer of the input to callback(context, ...) on the calling thread, then
// returns: a file's buffers one after another, a device's as its input stream captures them,
// for the whole buffers of S seconds. Returns 0 when fed, or 1 after writing to standard
// error what went wrong (an unreadable file, a file that is not a 44100 Hz two-channel 16-bit
// PCM WAV, a device that is not there or delivers too little). A partial last buffer is not
// fed; a line on standard error says how many frames were left over.
int FeedAnalysisInput(const AnalysisSource& source, AudioQueueCallback callback, void* context);
