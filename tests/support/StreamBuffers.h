#pragma once

#include <cstdint>
#include <vector>

#include "audio/AudioTypes.h"

// The streams' buffers as the tests hand them to the callbacks: the generator's render
// cycle and the engines' input callbacks. Their record is the streams' own, MakeStreamRecord
// (audio/StreamProfile.h).

// A queue that only counts what is given back to it.
class CountingQueue : public AudioQueue {
public:
    AudioStatus Enqueue(AudioQueueBuffer&) override
    {
        ++enqueued;
        return 0;
    }
    int enqueued = 0;
};

// Hands callback one buffer of the interleaved frames `samples` (left first), with the
// streams' record of that many frames. The buffer's byte size starts at 0: the callbacks go by
// the record. Returns the byte size the callback left in it.
std::uint32_t FeedFrames(AudioQueueCallback callback, void* context, AudioQueue& queue,
                         std::vector<std::int16_t> samples);

// The same with one buffer of `frames` frames, every frame (left, right).
std::uint32_t FeedConstantFrames(AudioQueueCallback callback, void* context, AudioQueue& queue,
                                 std::int16_t left, std::int16_t right, std::uint32_t frames);
