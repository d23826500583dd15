#pragma once

#include <array>
#include <cstdint>

#include "generator/GeneratorConstants.h"

struct Generator;

// One channel's keys as read from the preferences ("Freq%d", "Phase%d", "VolL%d", "VolR%d" as
// floats, "GenType%d", "Enabled%d" as integers); a missing key reads as 0.
struct StoredChannel {
    float freq = 0.0f;
    float phase = 0.0f;
    float volL = 0.0f;
    float volR = 0.0f;
    std::int64_t genType = 0;
    std::int64_t enabled = 0;
};

using StoredChannelList = std::array<StoredChannel, kChannelCount>;

// A channel that was never stored: frequency, both levels and waveform exactly 0 as read (NaN
// is not 0; phase and on/off play no part).
bool IsBlankChannel(const StoredChannel& channel);

// Loads the channels into the bank, clamped (frequency 1 … 22000, phase ±360, levels 0 … 1,
// waveform 0 … 7, on/off 0 … 1; NaN reads as 0 first). When every channel is blank this is a
// first run and the first-run values replace them (FirstRunChannels.h). Returns whether it
// was a first run; the window then writes the other windows' first-run defaults.
bool LoadStoredChannels(Generator& generator, const StoredChannelList& stored);
