#pragma once

#include "cli/Command.h"

// One measure subcommand: its options declared on its own CLI::App under measure's, and
// what runs when it is the one chosen (the exit status: 0 done, 1 a file or the recording
// failed, 2 bad usage).
struct MeasureCommand {
    CLI::App* app;
    CommandRun run;
};

MeasureCommand DeclareSweepCommand(CLI::App& measure);
MeasureCommand DeclareResponseCommand(CLI::App& measure);
MeasureCommand DeclareToneCommand(CLI::App& measure);
MeasureCommand DeclareNoiseCommand(CLI::App& measure);
MeasureCommand DeclareImdCommand(CLI::App& measure);
MeasureCommand DeclareCrosstalkCommand(CLI::App& measure);
