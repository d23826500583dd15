#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Commands.h"

// How the commands read their options' values. Every reader takes the whole argument: a
// number followed by anything else is refused.

// What a family of options (the generator's, the analysis input's) made of arguments[index].
enum class OptionMatch {
    kNotMine,  // not one of the family: the command handles it
    kTaken,    // taken, with its value; index is left on its last argument
    kBadUsage, // one of the family, without a value or with one it cannot use
};

bool IsHelpOption(std::string_view argument);

// True when argument is --audio=MODE with a mode the audio services know.
bool IsKnownAudioOption(std::string_view argument);

// The value of the option at arguments[index], moving index onto it; false, with error
// saying so, if there is none.
bool TakeOptionValue(const CommandArguments& arguments, std::size_t& index, std::string& value,
                     std::string& error);

// "OPTION needs WHAT, not 'VALUE'": the message for a value an option cannot use.
std::string OptionNeeds(std::string_view option, std::string_view what, std::string_view value);

// A number strtod reads without overflowing; a subnormal one is a number too.
bool ParseNumber(std::string_view text, double& value);

// A finite number no larger in size than largest; one too small to hold reads as strtod
// rounds it.
std::optional<double> ParseBoundedNumber(std::string_view text, double largest);

// A finite number that the field's type can hold.
template <typename Number>
bool ParseFiniteNumber(std::string_view text, Number& field)
{
    const std::optional<double> value = ParseBoundedNumber(text, std::numeric_limits<Number>::max());
    if (!value)
        return false;
    field = Number(*value);
    return true;
}

// A duration: a finite number of seconds, not negative.
bool ParseSeconds(std::string_view text, double& seconds);

// A decimal integer that strtoll reads within its range.
std::optional<long long> ParseInteger(std::string_view text);

// A decimal integer from lowest to highest.
bool ParseInteger(std::string_view text, long long lowest, long long highest, std::int32_t& value);
