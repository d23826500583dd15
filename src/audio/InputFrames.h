#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "audio/AudioTypes.h"
#include "audio/CaptureRing.h"
#include "audio/InputChannels.h"
#include "base/AudioFormat.h"

// What every input callback does with the buffer it is handed: it reads the record's frames
// as stereo 16-bit frames, left first.

// The number of frames the callback reads: the record's count whatever byte size the queue
// reported, as far as the buffer's capacity holds them and no more than `room`. Sets the
// buffer's byte size to those frames, never beyond its capacity.
inline std::uint32_t TakeInputFrames(const StreamRecord& record, AudioQueueBuffer& buffer,
                                     std::uint32_t room = std::numeric_limits<std::uint32_t>::max())
{
    const std::uint32_t frames =
        std::min({record.frameCount, buffer.audioDataBytesCapacity / sonarith::kBytesPerFrame, room});
    buffer.audioDataByteSize = std::min(frames * record.mBytesPerFrame, buffer.audioDataBytesCapacity);
    return frames;
}

struct StereoFrame {
    std::int16_t left;
    std::int16_t right;
};

// Frame `index` of the buffer's data.
inline StereoFrame InputFrameAt(const AudioQueueBuffer& buffer, std::uint32_t index)
{
    StereoFrame frame;
    const std::byte* at = buffer.audioData + std::size_t(index) * sonarith::kBytesPerFrame;
    std::memcpy(&frame.left, at, sizeof frame.left);
    std::memcpy(&frame.right, at + sizeof frame.left, sizeof frame.right);
    return frame;
}

// The analysed sample of a frame. Left plus right is exact: neither wrapped, halved nor
// saturated, so loud input (a tone above half of full scale on both channels) shows no
// harmonics that are not in it. One channel alone is that channel's sample as it is.
inline MixedSample MixFrame(StereoFrame frame, InputChannels channels)
{
    switch (channels) {
    case InputChannels::kLeft:
        return frame.left;
    case InputChannels::kRight:
        return frame.right;
    case InputChannels::kLeftPlusRight:
        break;
    }
    return MixedSample{frame.right} + MixedSample{frame.left};
}

// Appends the analysed sample of each of the buffer's first `frames` frames to the ring.
inline void AppendMixedFrames(const AudioQueueBuffer& buffer, std::uint32_t frames, InputChannels channels,
                              CaptureRing& ring)
{
    for (std::uint32_t f = 0; f < frames; ++f)
        ring.Append(MixFrame(InputFrameAt(buffer, f), channels));
}
