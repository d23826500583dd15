#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the channels (of equal length) as a 32-bit float WAV file (FloatWavBytes, as the
// measurement window saves its files), whole or not at all as sonarith::WholeFile writes.
// False, with the reason in error, otherwise.
bool WriteFloatWavFile(const std::string& path, const std::vector<std::vector<double>>& channels, double sampleRate,
                       std::string& error);

// Writes a stream's frames (stereo 16-bit at 44100 Hz, interleaved) as a 16-bit WAV file with
// the recorder's header, bit for bit, whole or not at all.
bool WriteStreamWavFile(const std::string& path, const std::vector<std::int16_t>& frames, std::string& error);
