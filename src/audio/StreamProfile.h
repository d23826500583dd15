#pragma once

#include <cstdint>

#include "audio/AudioServices.h"

// What differs between the four windows' streams: direction, buffers, the thread the
// callback runs on, metering, and which lines each prints or logs.
struct StreamProfile {
    AudioSide side;
    std::uint32_t frameCount;
    bool callbackOnRunLoop;   // the main run loop; otherwise the queue's own thread
    bool levelMetering;       // metering on, and the meter timer
    bool logsStartSound;      // "Start Sound" and the chosen device
    bool printsEnqueue;       // "AudioQueueEnqueueBuffer err %d"
    const char* startPrint;   // the line printed for the start, or none
    bool appliesInputGain;    // SetInputGainSliderVisibility and SetInputGain: at every start
    bool logsUIDStatus;       // the catalogue logs the status of each identifier read
    const char* gainPreferenceKey; // the stored gain slider value, or none
};

inline constexpr std::uint32_t kBuffersPerStream = 3;
inline constexpr std::uint32_t kOutputFramesPerBuffer = 5000;
inline constexpr std::uint32_t kInputFramesPerBuffer = 11025;
inline constexpr double kMeterIntervalSeconds = 0.05;

extern const StreamProfile kGeneratorStream;
extern const StreamProfile kSpectrumStream;
extern const StreamProfile kWaterfallStream;
extern const StreamProfile kScopeStream;

// The record of every stream: 44100 frames per second, 16-bit signed packed linear PCM in
// machine order, two interleaved channels, and the frames per buffer.
StreamRecord MakeStreamRecord(std::uint32_t frameCount);

// The bytes of one of the profile's buffers.
std::uint32_t StreamBufferBytes(const StreamProfile& profile);
