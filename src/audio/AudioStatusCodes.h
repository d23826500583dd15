#pragma once

#include "audio/AudioTypes.h"

// The statuses the audio services return besides 0 (success). Each backend maps its own
// failures onto these, so a caller's log line means the same whatever the backend.
inline constexpr AudioStatus kAudioNoError = 0;
// A missing queue, buffer or device, or a value out of its range.
inline constexpr AudioStatus kAudioParameterError = -50;
// The device identifier names no device (or one that has gone).
inline constexpr AudioStatus kAudioBadDevice = 0x21646576;           // '!dev'
// The device has no such property (no input volume, no play-through).
inline constexpr AudioStatus kAudioUnknownProperty = 0x77686f3f;     // 'who?'
// The sound server cannot be reached, or went away (its connection closed).
inline constexpr AudioStatus kAudioServerNotRunning = 0x73746f70;    // 'stop'
// The sound server is there but stopped answering (stopped, hung), and was given up on.
inline constexpr AudioStatus kAudioServerNotAnswering = 0x68756e67;  // 'hung'
// The server refused a request for another reason (its message is in the log).
inline constexpr AudioStatus kAudioServerError = 0x73727672;         // 'srvr'
// The stream format is not 16-bit signed linear PCM in machine order.
inline constexpr AudioStatus kAudioUnsupportedFormat = 0x666d743f;   // 'fmt?'
// A queue cannot bind to the device it was given.
inline constexpr AudioStatus kAudioQueueInvalidDevice = -66680;
// The queue could not start on its device.
inline constexpr AudioStatus kAudioQueueCannotStart = -66681;
// The buffer is not one of this queue's, or is queued already.
inline constexpr AudioStatus kAudioQueueInvalidBuffer = -66687;
// An output buffer with no bytes to play.
inline constexpr AudioStatus kAudioQueueBufferEmpty = -66686;
// The operation is not allowed while the queue runs (allocating a buffer).
inline constexpr AudioStatus kAudioQueueRunning = -66684;
// The queue has no more room for buffers.
inline constexpr AudioStatus kAudioQueueTooManyBuffers = -66683;
// Level measuring was not turned on, or no buffer has been measured yet.
inline constexpr AudioStatus kAudioQueueNoLevels = -66685;

// What a stream's device fault (StreamQueue::DeviceFault) means, for messages.
inline const char* StreamFaultText(AudioStatus fault)
{
    switch (fault) {
    case kAudioServerNotRunning:
        return "the sound server went away";
    case kAudioServerNotAnswering:
        return "the sound server stopped answering";
    default:
        return "the device failed";
    }
}
