/*
 * Calls a queue callback directly with one hand-built stereo buffer, so its work is done when the
 * byte size is read.
 */
#include "support/StreamBuffers.h"

#include <utility>
#include <vector>

#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"

std::uint32_t FeedFrames(AudioQueueCallback callback, void* context, AudioQueue& queue,
                         std::vector<std::int16_t> samples)
{
    // A frame is two samples; an odd last one is not counted: 5 samples make 2 frames.
    const auto frames = std::uint32_t(samples.size() / 2);
    AudioQueueBuffer buffer;
    // The buffer points into this function's own vector, so its address is good only during the
    // callback.
    buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
    buffer.audioDataBytesCapacity = frames * sonarith::kBytesPerFrame;
    callback(context, MakeStreamRecord(frames), queue, buffer);
    return buffer.audioDataByteSize;
}

std::uint32_t FeedConstantFrames(AudioQueueCallback callback, void* context, AudioQueue& queue,
                                 std::int16_t left, std::int16_t right, std::uint32_t frames)
{
    std::vector<std::int16_t> samples(2 * std::size_t(frames));
    for (std::size_t f = 0; f < frames; ++f) {
        samples[2 * f] = left;
        samples[2 * f + 1] = right;
    }
    return FeedFrames(callback, context, queue, std::move(samples));
}
