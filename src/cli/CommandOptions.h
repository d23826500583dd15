#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

// How the commands declare their options: one call per option, with its name, its value's
// name in the help, how the value is read and its help line (later lines of the help are
// indented under the first). A value the option cannot use ends the parse with a usage error
// naming the option and the value. Every reader takes the whole value: a number followed by
// anything else is refused.

// "OPTION needs WHAT, not 'VALUE'": the message for a value an option cannot use.
std::string OptionNeeds(std::string_view option, std::string_view what, std::string_view value);

// Thrown while the options are parsed, it ends the command with a usage error.
[[noreturn]] void RefuseOption(const std::string& message);

// An option whose value take reads, or refuses with RefuseOption. The value is taken as the
// arguments give it, in their order; given twice, the later one counts.
CLI::Option* AddOption(CLI::App& command, const std::string& name, const std::string& valueName,
                       std::function<void(const std::string& value)> take, const std::string& help);

// A switch: on when given.
CLI::Option* AddSwitch(CLI::App& command, const std::string& name, bool& field, const std::string& help);

// How an option reads its value: what it takes, for the message about one it cannot use,
// and the reader, which gives nothing for such a value.
template <typename Value>
struct ValueReader {
    std::string takes;
    std::function<std::optional<Value>(std::string_view text)> read;
};

template <typename Value>
CLI::Option* AddValue(CLI::App& command, const std::string& name, const std::string& valueName, Value& field,
                      ValueReader<Value> reader, const std::string& help)
{
    return AddOption(
        command, name, valueName,
        [name, &field, reader = std::move(reader)](const std::string& value) {
            const std::optional<Value> read = reader.read(value);
            if (!read)
                RefuseOption(OptionNeeds(name, reader.takes, value));
            field = *read;
        },
        help);
}

// A number strtod reads without overflowing (infinities and NaN included); a subnormal one is
// a number too.
std::optional<double> ParseNumber(std::string_view text);
ValueReader<double> AnyNumber();

// A finite number no larger in size than largest; one too small to hold reads as strtod
// rounds it.
std::optional<double> ParseBoundedNumber(std::string_view text, double largest);
ValueReader<double> FiniteNumber(std::string takes = "a finite number");
ValueReader<float> FiniteFloat();

// A decimal integer that strtoll reads within its range.
std::optional<long long> ParseInteger(std::string_view text);

// A decimal integer from lowest to highest.
std::optional<std::int32_t> ParseInteger(std::string_view text, std::int32_t lowest, std::int32_t highest);
ValueReader<std::int32_t> WholeNumber(std::int32_t lowest, std::int32_t highest);

// Any text but an empty one.
ValueReader<std::string> FileName();
ValueReader<std::string> DeviceName();

// --audio=MODE, where the devices come from. audioArguments is left holding the option as
// ChooseAudioServices reads it, or nothing without one, so that SONARITH_AUDIO decides.
CLI::Option* AddAudioOption(CLI::App& command, std::vector<std::string>& audioArguments, const std::string& help);

// The usage error of a command's options that do not go together (or are missing): the
// message, then the command's usage, on standard error. Returns 2.
int BadUsage(const CLI::App& command, std::string_view message);
