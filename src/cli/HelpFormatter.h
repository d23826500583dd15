#pragma once

#include <string>

#include <CLI/CLI.hpp>

// The commands' --help texts, laid out as the tool always wrote them: the command's
// description as written (its synopsis and what it does), then its options, one line each
// with the option's value and its help in a column after the longest, the options of a named
// group under their group's title, --help last of the command's own; then the footer.
class HelpFormatter final : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};
