#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "generator/GeneratorConstants.h"
#include "generator/WaveformType.h"

// What the render cycle asks of the generator window's rows, channel by channel: the window
// keeps these current as the user edits (relaxed stores), and the render cycle takes all
// four of every row once at the start of each buffer. The render cycle never touches a
// widget.
struct ChannelRows {
    template <typename T>
    using PerChannel = std::array<std::atomic<T>, kChannelCount>;

    // The waveform popup's selected index, -1 when nothing is selected.
    PerChannel<WaveformType> typeIndex{};
    // The frequency field's numeric value, Hz; text that is not a number reads as 0.
    PerChannel<double> freqValue{};
    // The phase field's numeric value, degrees.
    PerChannel<double> phaseValue{};
    // The enabled checkbox's state; the channel is on when it is greater than 0.
    PerChannel<std::int32_t> enabledState{};
};
