#include "cli/Commands.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

struct Command {
    std::string_view name;
    int (*run)(const CommandArguments&);
    std::string_view summary;
};

constexpr Command kCommands[] = {
    {"render", RunRenderCommand, "render the generator into a WAV file"},
    {"play", RunPlayCommand, "play the generator on an output device"},
    {"devices", RunDevicesCommand, "list the audio devices"},
    {"spectrum", RunSpectrumCommand, "analyse a WAV file or an input into a power spectrum"},
    {"waterfall", RunWaterfallCommand, "paint a WAV file or an input as a waterfall image"},
    {"scope", RunScopeCommand, "draw the triggered traces of a WAV file or an input as CSV"},
    {"measure", RunMeasureCommand, "measure response, distortion, noise, IMD and crosstalk from recordings"},
};

void PrintUsage(std::FILE* stream)
{
    std::fprintf(stream, "usage: sonarith-cli COMMAND [OPTIONS]\n\ncommands:\n");
    for (const Command& command : kCommands)
        std::fprintf(stream, "  %-10.*s %.*s\n", int(command.name.size()), command.name.data(),
                     int(command.summary.size()), command.summary.data());
    std::fprintf(stream, "\nsonarith-cli COMMAND --help describes a command's options.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    for (const Command& command : kCommands) {
        if (command.name == name)
            return command.run(CommandArguments(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "sonarith-cli: unknown command '%s'\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}
