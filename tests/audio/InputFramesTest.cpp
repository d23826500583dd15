#include "audio/InputFrames.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(InputFrames, TakesTheRecordsFramesAsFarAsCapacityAndRoomGo)
{
    constexpr std::uint32_t kAny = std::numeric_limits<std::uint32_t>::max();
    const struct {
        std::uint32_t recordFrames, bytesPerFrame, capacityBytes, room, frames, byteSize;
    } cases[] = {
        {11025, 4, 44100, kAny, 11025, 44100},
        {11025, 4, 400, kAny, 100, 400},     // a buffer smaller than the record says
        {11025, 4, 403, kAny, 100, 400},     // no partial frame
        {11025, 4, 44100, 7, 7, 28},         // the scope's room in the frame it collects
        {0, 4, 44100, kAny, 0, 0},
        {11025, 8, 400, kAny, 100, 400},     // a wider record never sizes past the buffer
    };
    for (const auto& c : cases) {
        std::vector<std::byte> data(c.capacityBytes);
        AudioQueueBuffer buffer{data.data(), c.capacityBytes, 12345};  // the queue's size is ignored
        StreamRecord record;
        record.mBytesPerFrame = c.bytesPerFrame;
        record.frameCount = c.recordFrames;
        EXPECT_EQ(TakeInputFrames(record, buffer, c.room), c.frames) << c.capacityBytes << " " << c.room;
        EXPECT_EQ(buffer.audioDataByteSize, c.byteSize) << c.capacityBytes << " " << c.room;
    }
}

} // namespace
