/*
 * Builds a command's help text: its description, then its options group by group, then its footer.
 * One column width is worked out over all the visible options first, so the help lines stand in
 * the same column in every group.
 */
#include "cli/HelpFormatter.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

// The group of the options declared without one: they come first, without a title.
constexpr const char* kUntitledGroup = "Options";

// The help's space between an option's synopsis and its help line.
constexpr std::size_t kColumnGap = 3;

// "--out FILE.wav", "--audio=MODE", "--sweep-log".
std::string OptionSynopsis(const CLI::Option& option)
{
    std::string synopsis = option.get_name();
    const std::string value = option.get_type_name();
    // A value name that starts with '=' is joined directly to the option, as "--audio" and "=MODE"
    // give "--audio=MODE"; others get a space.
    if (!value.empty())
        synopsis.append(value.front() == '=' ? "" : " ").append(value);
    return synopsis;
}

void AppendOption(std::ostringstream& out, const CLI::Option& option, std::size_t column)
{
    std::string line = "  " + OptionSynopsis(option);
    // Only pads and never cuts, because make_help chose column to exceed the widest synopsis with
    // its indent.
    line.resize(column, ' ');
    out << line;
    // The later lines of the help stand in its column.
    const std::string help = option.get_description();
    for (char c : help)
        out << c << (c == '\n' ? std::string(column, ' ') : std::string());
    out << '\n';
}

} // namespace

std::string HelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const
{
    // In CLI11 an empty group name hides an option from the help, so hidden options do not widen
    // the column either.
    const std::vector<const CLI::Option*> options =
        app->get_options([](const CLI::Option* option) { return !option->get_group().empty(); });
    std::size_t column = 0;
    for (const CLI::Option* option : options)
        column = std::max(column, 2 + OptionSynopsis(*option).size() + kColumnGap);

    std::ostringstream out;
    out << app->get_description();
    for (const std::string& group : app->get_groups()) {
        std::vector<const CLI::Option*> members;
        std::copy_if(options.begin(), options.end(), std::back_inserter(members),
                     [&group](const CLI::Option* option) { return option->get_group() == group; });
        if (members.empty())
            continue;
        out << '\n';
        if (group != kUntitledGroup)
            out << group << ":\n";
        // Moves the help option to the end of its group; being stable, it keeps the others in
        // their order.
        std::stable_partition(members.begin(), members.end(),
                              [app](const CLI::Option* option) { return option != app->get_help_ptr(); });
        for (const CLI::Option* option : members)
            AppendOption(out, *option, column);
    }
    if (!app->get_footer().empty())
        out << '\n' << app->get_footer();
    return out.str();
}
