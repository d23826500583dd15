#include "cli/OptionValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "audio/ChooseAudioServices.h"

namespace {

// What strtod reads from the whole text; nothing when text is empty or holds more than a
// number. outOfRange tells whether it was too large for a double. One too small to be held
// exactly (a subnormal number, or one that rounds to zero) reads as strtod rounds it, although
// strtod flags it with ERANGE too.
std::optional<double> ReadNumber(std::string_view text, bool& outOfRange)
{
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    outOfRange = errno == ERANGE && std::fabs(value) == HUGE_VAL;
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

} // namespace

bool IsHelpOption(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

bool IsKnownAudioOption(std::string_view argument)
{
    return IsAudioOption(argument) && ParseAudioMode(argument.substr(kAudioOption.size()));
}

std::string OptionNeeds(std::string_view option, std::string_view what, std::string_view value)
{
    return std::string(option) + " needs " + std::string(what) + ", not '" + std::string(value) + "'";
}

bool TakeOptionValue(const CommandArguments& arguments, std::size_t& index, std::string& value,
                     std::string& error)
{
    if (index + 1 >= arguments.size()) {
        error = arguments[index] + " needs a value";
        return false;
    }
    value = arguments[++index];
    return true;
}

bool ParseNumber(std::string_view text, double& value)
{
    bool outOfRange = false;
    const std::optional<double> number = ReadNumber(text, outOfRange);
    if (!number || outOfRange)
        return false;
    value = *number;
    return true;
}

std::optional<double> ParseBoundedNumber(std::string_view text, double largest)
{
    bool outOfRange = false;
    const std::optional<double> number = ReadNumber(text, outOfRange);
    if (!number || !std::isfinite(*number) || std::fabs(*number) > largest)
        return std::nullopt;
    return number;
}

bool ParseSeconds(std::string_view text, double& seconds)
{
    double value = 0;
    if (!ParseNumber(text, value) || !std::isfinite(value) || value < 0)
        return false;
    seconds = value;
    return true;
}

std::optional<long long> ParseInteger(std::string_view text)
{
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (end != copy.c_str() + copy.size() || errno == ERANGE)
        return std::nullopt;
    return value;
}

bool ParseInteger(std::string_view text, long long lowest, long long highest, std::int32_t& value)
{
    const std::optional<long long> number = ParseInteger(text);
    if (!number || *number < lowest || *number > highest)
        return false;
    value = std::int32_t(*number);
    return true;
}
