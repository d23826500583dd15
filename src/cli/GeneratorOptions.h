#pragma once

#include <string>
#include <string_view>

#include "generator/SweepFirstRun.h"

#include <CLI/CLI.hpp>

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

// Declares the generator options on a command that runs the generator: the settings file, and
// the sweep's values and switches, each group under its title in the help.
void AddGeneratorOptions(CLI::App& command, GeneratorOptions& options);

// Their synopsis, for the lines of a command's usage after its own options.
extern const std::string_view kGeneratorOptionsSynopsis;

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
