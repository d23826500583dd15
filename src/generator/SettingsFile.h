#pragma once

#include <array>
#include <cstddef>
#include <span>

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

// Decodes a file's contents of any size as opening it does: the first 4000 bytes over an image
// of zeros, so a short file loads zeros (0 Hz, levels 0, Sine, off) for what it lacks and a
// longer one is read only up to byte 4000.
ChannelSettingsList DecodeSettingsImage(std::span<const std::byte> fileContents);

// Opening a file: the rows get each channel's frequency, phase, waveform and on/off state, the
// bank all six settings, then the phase reset is requested, so the next buffer plays the whole
// file from phase 0. Nothing is validated (the render cycle clamps frequency and phase); a
// waveform outside Sine … Off selects the nearest popup item, Sine below and Off above.
void ApplyChannelSettings(Generator& generator, const ChannelSettingsList& channels);
