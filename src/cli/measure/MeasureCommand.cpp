/*
 * Gathers the measure subcommands under one parent and returns a single closure that finds the one
 * the command line chose, runs it and passes on its exit status.
 */
#include "cli/Command.h"
#include "cli/measure/MeasureCommands.h"

#include <CLI/CLI.hpp>

#include <vector>

CommandRun DeclareMeasureCommand(CLI::App& command)
{
    command.description("usage: sonarith-cli measure COMMAND [OPTIONS]\n\n"
                        "Measures a device's loop from a recording of its stimulus; every level is dBFS, a "
                        "full-scale sine being 0 dBFS (AES17).\n");
    // Exactly one subcommand must be given, so the parser itself refuses none or two.
    command.require_subcommand(1);
    const std::vector<MeasureCommand> measures = {
        DeclareSweepCommand(command), DeclareResponseCommand(command), DeclareToneCommand(command),
        DeclareNoiseCommand(command), DeclareImdCommand(command),      DeclareCrosstalkCommand(command)};
    command.footer("commands:\n"
                   "  sweep      write the stimulus: a synchronized exponential sweep\n"
                   "  response   frequency response, latency and harmonics from a recorded sweep\n"
                   "  tone       level, THD, THD+N and residual of a recorded tone\n"
                   "  noise      RMS (plain and A-weighted) and peak of recorded noise\n"
                   "  imd        SMPTE or CCIF intermodulation of a recorded pair of tones\n"
                   "  crosstalk  the driven channel's leak into the other\n"
                   "\nsonarith-cli measure COMMAND --help describes a command's options.\n");
    // The list is a local of this function, so the closure takes a copy, which keeps each
    // subcommand's run and the options it owns alive until then.
    return [measures] {
        for (const MeasureCommand& measure : measures)
            if (measure.app->parsed())
                return measure.run();
        return 2;
    };
}
