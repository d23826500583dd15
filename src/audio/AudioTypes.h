#pragma once

#include <cstddef>
#include <cstdint>

// The types every stream and stream callback shares. The audio services layer builds its
// queues on these; the engines' callbacks only see them.

// A platform status: 0 is success.
using AudioStatus = std::int32_t;

// A stream's sample format followed by its frames per buffer; handed to every callback.
struct StreamRecord {
    double mSampleRate = 0;
    std::uint32_t mFormatID = 0;
    std::uint32_t mFormatFlags = 0;
    std::uint32_t mBytesPerPacket = 0;
    std::uint32_t mFramesPerPacket = 0;
    std::uint32_t mBytesPerFrame = 0;
    std::uint32_t mChannelsPerFrame = 0;
    std::uint32_t mBitsPerChannel = 0;
    std::uint32_t mReserved = 0;
    std::uint32_t frameCount = 0;
};

// Bits of StreamRecord::mFormatFlags.
inline constexpr std::uint32_t kFormatFlagBigEndian = 2;
inline constexpr std::uint32_t kFormatFlagSignedInteger = 4;
inline constexpr std::uint32_t kFormatFlagPacked = 8;

// One of a queue's buffers. It belongs to the queue; a callback fills or reads it and
// gives it back with AudioQueue::Enqueue.
struct AudioQueueBuffer {
    std::byte* audioData = nullptr;
    std::uint32_t audioDataBytesCapacity = 0;
    std::uint32_t audioDataByteSize = 0;
};

class AudioQueue {
public:
    virtual ~AudioQueue() = default;
    // Gives a buffer back to the queue: an output buffer to be played, an input buffer to be
    // filled again.
    virtual AudioStatus Enqueue(AudioQueueBuffer& buffer) = 0;
};

// A stream's buffer callback: the record, the queue and the buffer, plus the context the
// callback was registered with.
using AudioQueueCallback = void (*)(void* context, const StreamRecord& record, AudioQueue& queue,
                                    AudioQueueBuffer& buffer);
