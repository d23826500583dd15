#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "generator/ChannelSettings.h"

struct Generator;

// The generator settings file: 4000 bytes, no header, six little-endian arrays of 100 slots
// (frequency, phase, left level, right level as 64-bit floats; waveform and on/off as signed
// 32-bit integers). Slots 0 to 12 are the channels; the rest are written as zero and ignored.
inline constexpr std::size_t kSettingsFileBytes = 4000;
// The file name suffix the application's dialogs give a settings file; the contents alone
// make a settings file, so one of any name opens.
inline constexpr const char* kSettingsFileSuffix = "sgen";
inline constexpr int kSettingsSlots = 100;

using SettingsImage = std::array<std::byte, kSettingsFileBytes>;

// What saving stores: the bank's frequency, phase, levels and waveform (the values the render
// cycle last took from the rows) and the rows' on/off state, as the checkbox shows it (1 on,
// 0 off).
ChannelSettingsList ChannelsToSave(const Generator& generator);

SettingsImage EncodeSettingsImage(const ChannelSettingsList& channels);

// Decodes bytes of any size as an image: the first 4000 bytes over an image of zeros, so
// shorter bytes decode as zeros (0 Hz, levels 0, Sine, off) for what they lack.
ChannelSettingsList DecodeSettingsImage(std::span<const std::byte> fileContents);

// A settings file's channels, or why the bytes are not one (then the channels are zeros).
struct SettingsFileContents {
    ChannelSettingsList channels{};
    std::string error;
    bool ok() const { return error.empty(); }
};

// A settings file is exactly 4000 bytes whose channels' frequencies, phases and levels are
// finite numbers; anything else is refused, so that opening it changes nothing. Values
// beyond the controls' ranges and any waveform are taken, as the render cycle limits them.
SettingsFileContents ParseSettingsFile(std::span<const std::byte> fileContents);

// Reads path as a settings file: only a regular file, and at most one byte more than a
// settings file holds, so that a device that never ends or a huge file is not read whole.
// The error is the system's reason, or what makes the file no settings file.
SettingsFileContents ReadSettingsFile(const std::string& path);

// Opening a file: the rows get each channel's frequency, phase, waveform and on/off state, the
// bank all six settings, then the phase reset is requested, so the next buffer plays the whole
// file from phase 0. Nothing is validated (the render cycle clamps frequency and phase); a
// waveform outside Sine … Off selects the nearest popup item, Sine below and Off above.
void ApplyChannelSettings(Generator& generator, const ChannelSettingsList& channels);
