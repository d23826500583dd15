#pragma once

#include <cstddef>
#include <vector>

// The channels (of equal length) as a 32-bit float WAV file's bytes (WAVE_FORMAT_IEEE_FLOAT,
// with the fact chunk it asks for): 24 bits of mantissa at every level, so that saving a
// recording or an impulse response quantises nothing a measurement would see.
std::vector<std::byte> FloatWavBytes(const std::vector<std::vector<double>>& channels, double sampleRate);
