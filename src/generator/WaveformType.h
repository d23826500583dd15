#pragma once

#include <cstdint>

// A channel's waveform, numbered in the order of the waveform popup. Any value outside
// Sine … Pulse (Off, or -1 when the popup has nothing selected) renders nothing.
using WaveformType = std::int32_t;

inline constexpr WaveformType kWaveformSine = 0;
inline constexpr WaveformType kWaveformSquare = 1;
inline constexpr WaveformType kWaveformSawtooth = 2;
inline constexpr WaveformType kWaveformTriangle = 3;
inline constexpr WaveformType kWaveformWhite = 4;
inline constexpr WaveformType kWaveformPink = 5;
inline constexpr WaveformType kWaveformPulse = 6;
inline constexpr WaveformType kWaveformOff = 7;

// The titles of the waveform popup, indexed by WaveformType.
inline constexpr const char* kWaveformTitles[] = {"Sine",  "Square", "Sawtooth", "Triangle",
                                                  "White", "Pink",   "Pulse",    "Off"};
inline constexpr int kWaveformCount = 8;
