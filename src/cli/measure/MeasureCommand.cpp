#include "cli/Commands.h"
#include "cli/measure/MeasureCommands.h"

#include <CLI/CLI.hpp>

int RunMeasureCommand(const CommandArguments& arguments)
{
    CLI::App measure("Measures a device's loop from a recording of its stimulus; every level is dBFS, a "
                     "full-scale sine being 0 dBFS (AES17).",
                     "sonarith-cli measure");
    measure.require_subcommand(1);
    const MeasureCommand commands[] = {DeclareSweepCommand(measure), DeclareResponseCommand(measure),
                                       DeclareToneCommand(measure),  DeclareNoiseCommand(measure),
                                       DeclareImdCommand(measure),   DeclareCrosstalkCommand(measure)};
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        measure.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return measure.exit(error) == 0 ? 0 : 2;
    }
    for (const MeasureCommand& command : commands)
        if (command.app->parsed())
            return command.run();
    return 2;
}
