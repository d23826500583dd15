#pragma once

#include <array>
#include <cstdint>

#include "generator/GeneratorConstants.h"
#include "generator/WaveformType.h"

// The six stored settings of one channel, as the settings file and the preferences keep them.
struct ChannelSettings {
    double freq = 0.0;
    double phase = 0.0;
    double volL = 0.0;
    double volR = 0.0;
    WaveformType genType = kWaveformSine;
    std::int32_t enabled = 0;

    bool operator==(const ChannelSettings&) const = default;
};

using ChannelSettingsList = std::array<ChannelSettings, kChannelCount>;
