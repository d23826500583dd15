/*
 * Turns the text of a channel option into a ChannelChoice, trying the words before a number.
 */
#include "audiofile/ChannelChoice.h"

#include <charconv>

std::optional<ChannelChoice> ParseChannelChoice(std::string_view text)
{
    if (text == "mix")
        return ChannelChoice::Mix();
    if (text == "left")
        return ChannelChoice::Left();
    if (text == "right")
        return ChannelChoice::Right();
    int index = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, index);
    // Comparing with end refuses "1x", and the sign test keeps "-1" from passing as kMix.
    if (text.empty() || error != std::errc{} || at != end || index < 0)
        return std::nullopt;
    return ChannelChoice::Channel(index);
}
