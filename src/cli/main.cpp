#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/LogFile.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/HelpFormatter.h"
#include "cli/StandardOutput.h"

namespace {

struct Command {
    const char* name;
    const char* summary;
    CommandRun (*declare)(CLI::App& command);
};

constexpr Command kCommands[] = {
    {"render", "render the generator into a WAV file", DeclareRenderCommand},
    {"play", "play the generator on an output device", DeclarePlayCommand},
    {"devices", "list the audio devices", DeclareDevicesCommand},
    {"spectrum", "analyse a WAV file or an input into a power spectrum", DeclareSpectrumCommand},
    {"waterfall", "paint a WAV file or an input as a waterfall image", DeclareWaterfallCommand},
    {"scope", "draw the triggered traces of a WAV file or an input as CSV", DeclareScopeCommand},
    {"measure", "measure response, distortion, noise, IMD and crosstalk from recordings", DeclareMeasureCommand},
};

std::string CommandList()
{
    std::string list = "commands:\n";
    for (const Command& command : kCommands) {
        std::string line = std::string("  ") + command.name;
        line.resize(13, ' ');
        list += line + command.summary + "\n";
    }
    return list + "\nsonarith-cli COMMAND --help describes a command's options.\n";
}

// What is wrong with the arguments, in the words the tool uses for each kind of mistake.
std::string UsageMessage(const CLI::App& app, const CLI::App& command, const CLI::ParseError& error)
{
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const std::vector<std::string> extras = command.remaining();
        const std::string first = extras.empty() ? std::string() : extras.front();
        return (&command == &app ? "unknown command '" : "unknown option '") + first + "'";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // CLI11 names the option before a colon.
        const std::string message = error.what();
        return message.substr(0, message.find(':')) + " needs a value";
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        for (const CLI::Option* option : command.get_options()) {
            if (option->get_required() && option->count() == 0)
                return option->get_name() + " " + option->get_type_name() + " is required";
        }
    }
    return error.what();
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("usage: sonarith-cli COMMAND [OPTIONS]\n", "sonarith-cli");
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("-h,--help", "show this text");
    app.footer(CommandList());
    bool verbose = false;
    // The log goes to its file; --verbose, before the command or among its options, shows it
    // all on standard error too.
    app.add_flag("--verbose", verbose,
                 "write the whole diagnostic log on standard error too, not only its warnings (it is kept in " +
                     sonarith::DefaultLogFilePath() + ")");
    // "sonarith-cli help" is --help, as it always was.
    CLI::App* help = app.add_subcommand("help");
    help->allow_extras();
    std::vector<std::pair<CLI::App*, CommandRun>> commands;
    for (const Command& command : kCommands) {
        CLI::App* subcommand = app.add_subcommand(command.name);
        subcommand->footer(""); // the list of commands is the tool's, not each command's
        subcommand->add_flag("--verbose", verbose, "as before the command");
        commands.emplace_back(subcommand, command.declare(*subcommand));
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // The innermost command given: "measure tone" has its own options and help.
        const CLI::App* innermost = &app;
        while (!innermost->get_subcommands().empty())
            innermost = innermost->get_subcommands().front();
        const CLI::App& command = *innermost;
        if (dynamic_cast<const CLI::CallForHelp*>(&error))
            return FinishStandardOutput(ShowHelp(command.help()));
        // Named as it was given, "measure tone" for a measure command.
        std::string name;
        for (const CLI::App* level = &command; level != &app; level = level->get_parent())
            name = level->get_name() + (name.empty() ? "" : " " + name);
        return ShowBadUsage(name, UsageMessage(app, command, error), command.help());
    }
    sonarith::StartLogFile(sonarith::DefaultLogFilePath(), verbose);
    if (help->parsed())
        return FinishStandardOutput(ShowHelp(app.get_formatter()->make_help(&app, "", CLI::AppFormatMode::Normal)));
    for (const auto& [subcommand, run] : commands) {
        if (subcommand->parsed())
            return FinishStandardOutput(run());
    }
    std::fputs(app.help().c_str(), stderr);
    return 2;
}
