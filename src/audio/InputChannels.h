#pragma once

#include <cstdint>

// Which of the input's channels an analyser takes: left plus right, as the analysers always
// have, or one of them alone. The values are the items of the windows' Channel popup.
enum class InputChannels : std::int32_t { kLeftPlusRight = 0, kLeft = 1, kRight = 2 };

// The channels a window's stored popup item selects: an item the popup does not have selects
// left plus right, what the analysers take when nothing was stored.
constexpr InputChannels StoredInputChannels(long long item)
{
    return item == 1 ? InputChannels::kLeft : item == 2 ? InputChannels::kRight : InputChannels::kLeftPlusRight;
}

// The full scale of the analysed sample: one 16-bit channel's, 32768, for one channel alone;
// twice that for left plus right, which a full-scale sine on both channels reaches.
constexpr double AnalysedFullScale(InputChannels channels)
{
    constexpr double kChannelFullScale = 32768;
    return channels == InputChannels::kLeftPlusRight ? 2 * kChannelFullScale : kChannelFullScale;
}
