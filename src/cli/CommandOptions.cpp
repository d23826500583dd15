/*
 * Turns the text of option values into typed values and ties them to CLI11 options. The parsers
 * return nothing for text they cannot use, the value readers pair a parser with the phrase that
 * names what it takes, and RefuseOption turns a refusal into an exception that ends the parse. The
 * option callbacks run while the arguments are parsed and write through references into the
 * caller's variables, so those variables must outlive the parse.
 */
#include "cli/CommandOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>


#include "audio/ChooseAudioServices.h"
#include "cli/CommandMessages.h"

namespace {

// What strtod reads from the whole text; nothing when text is empty or holds more than a
// number. outOfRange tells whether it was too large for a double. One too small to be held
// exactly (a subnormal number, or one that rounds to zero) reads as strtod rounds it, although
// strtod flags it with ERANGE too.
std::optional<double> ReadNumber(std::string_view text, bool& outOfRange)
{
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    // For empty text strtod stops where it began, which the whole-text check below would accept as
    // 0.
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would otherwise count against this
    // number.
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // "1e999" sets ERANGE and gives infinity, so it is out of range; "inf" gives infinity without
    // ERANGE, and a tiny number may set ERANGE but is not infinite, so both pass.
    outOfRange = errno == ERANGE && std::fabs(value) == HUGE_VAL;
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

ValueReader<std::string> NonEmptyText(std::string takes)
{
    return {std::move(takes), [](std::string_view text) -> std::optional<std::string> {
                if (text.empty())
                    return std::nullopt;
                return std::string(text);
            }};
}

} // namespace

std::string OptionNeeds(std::string_view option, std::string_view what, std::string_view value)
{
    return std::string(option) + " needs " + std::string(what) + ", not '" + std::string(value) + "'";
}

void RefuseOption(const std::string& message)
{
    throw CLI::ValidationError(message);
}

CLI::Option* AddOption(CLI::App& command, const std::string& name, const std::string& valueName,
                       std::function<void(const std::string& value)> take, const std::string& help)
{
    // trigger_on_parse runs take at each occurrence instead of once after the parse, so a second
    // value overwrites what the first one stored.
    return command.add_option_function<std::string>(name, std::move(take), help)
        ->type_name(valueName)
        ->trigger_on_parse();
}

CLI::Option* AddSwitch(CLI::App& command, const std::string& name, bool& field, const std::string& help)
{
    return command.add_flag_callback(name, [&field] { field = true; }, help)->trigger_on_parse();
}

std::optional<double> ParseNumber(std::string_view text)
{
    bool outOfRange = false;
    const std::optional<double> number = ReadNumber(text, outOfRange);
    if (!number || outOfRange)
        return std::nullopt;
    return number;
}

ValueReader<double> AnyNumber()
{
    return {"a number", [](std::string_view text) { return ParseNumber(text); }};
}

std::optional<double> ParseBoundedNumber(std::string_view text, double largest)
{
    bool outOfRange = false;
    const std::optional<double> number = ReadNumber(text, outOfRange);
    // NaN compares false with everything, so the size test alone would let it through. An
    // overflowed number needs no look at outOfRange: it is infinite and fails isfinite.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > largest)
        return std::nullopt;
    return number;
}

ValueReader<double> FiniteNumber(std::string takes)
{
    return {std::move(takes), [](std::string_view text) {
                return ParseBoundedNumber(text, std::numeric_limits<double>::max());
            }};
}

ValueReader<float> FiniteFloat()
{
    return {"a finite number that a 32-bit float holds", [](std::string_view text) -> std::optional<float> {
                if (const std::optional<double> number = ParseBoundedNumber(text, std::numeric_limits<float>::max()))
                    return float(*number);
                return std::nullopt;
            }};
}

std::optional<long long> ParseInteger(std::string_view text)
{
    const std::string copy(text);
    if (copy.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // Base 10 reads "010" as ten and stops "0x10" at the x, which leaves text over and so gives
    // nothing.
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (end != copy.c_str() + copy.size() || errno == ERANGE)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInteger(std::string_view text, std::int32_t lowest, std::int32_t highest)
{
    // Read as long long first, so that 3000000000 meets the bounds before the cast to 32 bits
    // could change it.
    const std::optional<long long> number = ParseInteger(text);
    if (!number || *number < lowest || *number > highest)
        return std::nullopt;
    return std::int32_t(*number);
}

ValueReader<std::int32_t> WholeNumber(std::int32_t lowest, std::int32_t highest)
{
    return {"a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest),
            [lowest, highest](std::string_view text) { return ParseInteger(text, lowest, highest); }};
}

ValueReader<std::string> FileName()
{
    return NonEmptyText("a file name");
}

ValueReader<std::string> DeviceName()
{
    return NonEmptyText("a device's unique identifier or name");
}

CLI::Option* AddAudioOption(CLI::App& command, std::vector<std::string>& audioArguments, const std::string& help)
{
    return AddOption(
        command, "--audio", "=MODE",
        [&audioArguments](const std::string& mode) {
            const std::string option = std::string(kAudioOption) + mode;
            if (!ParseAudioMode(mode))
                RefuseOption("unknown audio mode in '" + option + "' (auto, server or loopback)");
            audioArguments = {option};
        },
        help);
}

int BadUsage(const CLI::App& command, std::string_view message)
{
    return ShowBadUsage(command.get_name(), message, command.help());
}
