#pragma once

#include <array>
#include <cstdint>

#include "generator/ChannelSettings.h"
#include "generator/GeneratorConstants.h"

class Preferences;
struct Generator;

// The generator window's channel keys: the name followed by the channel number, 0 to 12 in
// decimal (Freq0 … Freq12). The output device ("MAIN_outputPopup") is kept by the window's
// output stream, the frame under "GENERATOR_WINDOW_FRAME".
namespace channelkeys {
inline constexpr const char* kFreq = "Freq";       // float
inline constexpr const char* kPhase = "Phase";     // float
inline constexpr const char* kVolL = "VolL";       // float
inline constexpr const char* kVolR = "VolR";       // float
inline constexpr const char* kGenType = "GenType"; // integer
inline constexpr const char* kEnabled = "Enabled"; // integer
} // namespace channelkeys

// One channel's keys as read from the preferences; a missing key reads as 0.
struct StoredChannel {
    float freq = 0.0f;
    float phase = 0.0f;
    float volL = 0.0f;
    float volR = 0.0f;
    std::int64_t genType = 0;
    std::int64_t enabled = 0;
};

using StoredChannelList = std::array<StoredChannel, kChannelCount>;

StoredChannelList ReadChannelKeys(const Preferences& preferences);

// A channel that was never stored: frequency, both levels and waveform exactly 0 as read (NaN
// is not 0; phase and on/off play no part).
bool IsBlankChannel(const StoredChannel& channel);

// Loads the channels into the bank, clamped (frequency 1 … 22000, phase ±360, levels 0 … 1,
// waveform 0 … 7, on/off 0 … 1; NaN reads as 0 first). When every channel is blank this is a
// first run and the first-run values replace them (FirstRunChannels.h). Returns whether it
// was a first run; the shell then writes the other windows' first-run defaults.
bool LoadStoredChannels(Generator& generator, const StoredChannelList& stored);

// Stores every channel's keys, the levels, frequency and phase as floats, in channel order.
void WriteChannelKeys(Preferences& preferences, const ChannelSettingsList& channels);
