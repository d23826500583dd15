#pragma once

#include <cstdint>

#include "audio/AudioServices.h"

// What differs between the streams: direction, buffers, the thread the callback runs on,
// and whether the queue measures its level.
struct StreamProfile {
    AudioSide side;
    std::uint32_t frameCount;
    bool callbackOnRunLoop; // the owner's run loop; otherwise the queue's own thread
    bool measuresLevel;
};

inline constexpr std::uint32_t kBuffersPerStream = 3;
inline constexpr std::uint32_t kOutputFramesPerBuffer = 5000;
inline constexpr std::uint32_t kInputFramesPerBuffer = 11025;

extern const StreamProfile kGeneratorStream;
extern const StreamProfile kSpectrumStream;
extern const StreamProfile kWaterfallStream;
extern const StreamProfile kScopeStream;

// The record of every stream: 44100 frames per second, 16-bit signed packed linear PCM in
// machine order, two interleaved channels, and the frames per buffer.
StreamRecord MakeStreamRecord(std::uint32_t frameCount);

// The bytes of one of the profile's buffers.
std::uint32_t StreamBufferBytes(const StreamProfile& profile);
