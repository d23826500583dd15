#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/StreamProfile.h"
#include "cli/Commands.h"
#include "cli/OptionValues.h"
#include "generator/SweepFirstRun.h"

struct Generator;

// The options of the commands that run the generator (render, play): the channels' settings
// file and the sweep. Defaults are what a fresh installation starts with: the first-run
// channels, and the sweep window's first-run values with every switch off.
struct SweepOptions {
    double start = kFirstRunSweepStartHz;
    double end = kFirstRunSweepEndHz;
    double rate = kFirstRunSweepRate;
    double amplitudeLeft = 0.0;
    double amplitudeRight = 0.0;
    bool enabled = false;
    bool left = false;
    bool right = false;
    bool reverse = false;
    bool log = false;
    bool oneShot = false;
};

struct GeneratorOptions {
    std::string settingsPath; // empty: the first-run channels
    SweepOptions sweep;
};

// Takes the generator option at arguments[index]; when it is taken, index is left on its
// last argument (the value, if it has one). On kBadUsage, error says what is wrong.
OptionMatch TakeGeneratorOption(const CommandArguments& arguments, std::size_t& index,
                                GeneratorOptions& options, std::string& error);

// The synopsis and the description of the generator options, for a command's usage text.
extern const std::string_view kGeneratorOptionsSynopsis;
extern const std::string_view kGeneratorOptionsHelp;

// Puts a fresh generator where the application's generator stands after a first run with
// these options: the first-run channels, then the settings file opened as the generator
// window's Open Settings does; the sweep as its window would set it; a requested one-shot
// before the first buffer. Returns an error naming the settings file when it cannot be read
// or is no settings file; the generator then stays as the first run left it.
bool SetUpGenerator(const GeneratorOptions& options, Generator& generator, std::string& error);

// SetUpGenerator for a command: the error is shown as the command's, and ends it. Returns 0,
// or the exit status after an error.
int SetUpCommandGenerator(std::string_view command, const GeneratorOptions& options,
                          Generator& generator);

// The render command's own options. It renders in the output stream's buffers of 5000 frames.
inline constexpr std::uint32_t kRenderBufferFrames = kOutputFramesPerBuffer;
inline constexpr std::uint64_t kDefaultRenderBuffers = 10;

struct RenderOptions {
    std::string outPath;
    std::uint64_t buffers = kDefaultRenderBuffers;
    bool help = false;
    GeneratorOptions generator;
};

// Reads the render command's arguments. Returns an empty string when they are usable (or
// --help was given), otherwise what is wrong with them.
std::string ParseRenderOptions(const CommandArguments& arguments, RenderOptions& options);

// The render command's usage text.
std::string RenderUsage();
