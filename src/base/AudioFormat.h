#pragma once

#include <cstdint>

namespace sonarith {

// The one audio format of every stream, recording and analysed file: 44100 frames per
// second, 16-bit signed linear PCM in machine order, two interleaved channels, left first.
inline constexpr double kSampleRate = 44100.0;
inline constexpr std::uint32_t kLinearPCMFormat = 0x6c70636d; // 'lpcm'
inline constexpr std::uint32_t kChannelsPerFrame = 2;
inline constexpr std::uint32_t kBitsPerSample = 16;
inline constexpr std::uint32_t kBytesPerFrame = kChannelsPerFrame * kBitsPerSample / 8;

} // namespace sonarith
