#pragma once

#include "base/AudioFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The 44-byte header of a recording: RIFF, one 16-byte "fmt " chunk of linear PCM, then
// "data". All numbers little-endian.

inline constexpr std::size_t kWavHeaderBytes = 44;
using WavHeader = std::array<std::uint8_t, kWavHeaderBytes>;

// The recorder's own format: the header arguments it always passes.
inline constexpr std::uint16_t kRecordChannels = sonarith::kChannelsPerFrame;
inline constexpr int kRecordRateSelector = 2; // 44100 Hz
inline constexpr std::uint16_t kRecordBitsPerSample = sonarith::kBitsPerSample;

// The 32-bit length fields cannot describe more data than this (whole frames, with room for
// the 36 bytes the RIFF length adds); longer recordings keep their data and state this length.
inline constexpr std::uint32_t kMaxWavDataLength = 0xFFFF'FFFCu - 36;

// The sample rate a rate selector stands for: 0 is 11025, 1 is 22050, anything else 44100.
std::uint32_t SampleRateOfSelector(int rateSelector);

WavHeader BuildWavHeader(std::uint16_t channels, int rateSelector, std::uint16_t bitsPerSample,
                         std::uint64_t dataLength);

// Writes the header at file position 0 of the descriptor. Returns 0, or the errno of the
// failed write.
int PutWavHeader(int file, std::uint16_t channels, int rateSelector, std::uint16_t bitsPerSample,
                 std::uint64_t dataLength);

// Logs the header line, then PutWavHeader.
int WriteWavHeader(int file, std::uint16_t channels, int rateSelector, std::uint16_t bitsPerSample,
                   std::uint64_t dataLength);
