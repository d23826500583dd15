#pragma once

#include <optional>
#include <string_view>

// Which of a file's channels an analysis takes: the mix of the first two, as the analysers add
// left and right, or one channel alone (left is channel 0, right channel 1).
struct ChannelChoice {
    static constexpr int kMix = -1;
    int channel = kMix;  // kMix, or the 0-based channel taken alone

    static constexpr ChannelChoice Mix() { return {}; }
    static constexpr ChannelChoice Left() { return {0}; }
    static constexpr ChannelChoice Right() { return {1}; }
    static constexpr ChannelChoice Channel(int index) { return {index}; }

    bool IsMix() const { return channel == kMix; }
    friend bool operator==(ChannelChoice, ChannelChoice) = default;
};

// "mix", "left", "right" or a channel number N (0-based, decimal); nothing for any other text.
std::optional<ChannelChoice> ParseChannelChoice(std::string_view text);
