/*
 * Tests BufferQueue without a sound device, by calling Push and Pull in place of the transport.
 * HandTransport serves as both router and transport, and Holder keeps its buffers, which lets a
 * test decide when the queue gets one back. The input test pushes bytes through two buffers, then
 * past them, and returns one; the output test goes through the refusals of Enqueue before it plays
 * a buffer. The last test checks stream formats and needs no queue.
 */
#include "audio/BufferQueue.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/LogCapture.h"
#include "audio/AudioStatusCodes.h"
#include "audio/ManualRunLoop.h"
#include "audio/StreamProfile.h"

namespace {

constexpr std::uint32_t kFrames = 4;
// Four bytes a frame, two channels of 16 bits, so a buffer of 4 frames is 16 bytes.
constexpr std::uint32_t kBytes = kFrames * 4;

// A transport the test drives itself: Push and Pull are called from the test's thread.
class HandTransport final : public QueueTransport, public QueueRouter {
public:
    AudioStatus Open(BufferQueue&, const std::string&, std::unique_ptr<TransportLink>& link) override
    {
        struct Link final : TransportLink {
            AudioStatus Close() override { return kAudioNoError; }
        };
        link = std::make_unique<Link>();
        return kAudioNoError;
    }
    // Sets the transport for an unknown uid too; the status alone tells the queue whether to take
    // it.
    AudioStatus Route(AudioSide, const std::string& uid, QueueTransport*& transport) override
    {
        transport = this;
        return uid == "hand" ? kAudioNoError : kAudioBadDevice;
    }
};

// An input callback that keeps every buffer it is handed, and what it held on arrival.
struct Holder {
    // Pointers to the live buffers: a later write by the queue would show here, while contents
    // keeps a copy from the time of the callback.
    std::vector<AudioQueueBuffer*> held;
    std::vector<std::vector<std::byte>> contents;
    static void Callback(void* context, const StreamRecord&, AudioQueue&, AudioQueueBuffer& buffer)
    {
        auto& holder = *static_cast<Holder*>(context);
        holder.held.push_back(&buffer);
        holder.contents.emplace_back(buffer.audioData, buffer.audioData + buffer.audioDataByteSize);
    }
};

std::vector<std::byte> Bytes(std::size_t count, int value)
{
    return std::vector<std::byte>(count, std::byte(value));
}

TEST(BufferQueue, InputWithEveryBufferHeldDropsAndCountsNewAudio)
{
    LogCapture log;
    HandTransport hand;
    ManualRunLoop runLoop;
    Holder holder;
    BufferQueue queue(AudioSide::Input, MakeStreamRecord(kFrames), Holder::Callback, &holder,
                      &runLoop, hand, "hand", &hand);
    for (int i = 0; i < 2; ++i) {
        AudioQueueBuffer* buffer = nullptr;
        ASSERT_EQ(queue.AllocateBuffer(100, buffer), 0); // more room than one buffer's frames
        ASSERT_EQ(queue.Enqueue(*buffer), 0);
    }
    ASSERT_EQ(queue.Start(), 0);

    // Two buffers of exactly kFrames frames, in order; the captured bytes straddle them.
    const auto first = Bytes(kBytes + 6, 1);
    const auto second = Bytes(kBytes - 6, 2);
    // 22 bytes fill the first buffer and put 6 into the second; the 10 that follow complete it, 32
    // bytes in all.
    queue.Push(first.data(), first.size());
    queue.Push(second.data(), second.size());
    ASSERT_TRUE(runLoop.RunUntil([&] { return holder.held.size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(holder.held[0]->audioDataByteSize, kBytes);
    EXPECT_EQ(holder.contents[0], Bytes(kBytes, 1));
    std::vector<std::byte> straddled = Bytes(kBytes, 2);
    std::fill_n(straddled.begin(), 6, std::byte(1));
    EXPECT_EQ(holder.contents[1], straddled);

    // The callback holds both buffers: what arrives now is dropped, not written into them.
    const auto dropped = Bytes(3 * kBytes, 3);
    queue.Push(dropped.data(), dropped.size());
    std::uint32_t count = 0;
    queue.GetUnderrunCount(count);
    // 48 bytes at 4 a frame are 12 frames, the number that the log line names after Stop.
    EXPECT_EQ(count, 3 * kFrames);
    EXPECT_EQ(std::vector<std::byte>(holder.held[0]->audioData, holder.held[0]->audioData + kBytes),
              Bytes(kBytes, 1));

    // A buffer given back is filled with what comes after.
    ASSERT_EQ(queue.Enqueue(*holder.held[0]), 0);
    queue.Push(Bytes(kBytes, 4).data(), kBytes);
    ASSERT_TRUE(runLoop.RunUntil([&] { return holder.held.size() == 3; }, std::chrono::seconds(5)));
    EXPECT_EQ(holder.contents[2], Bytes(kBytes, 4));

    EXPECT_EQ(queue.Stop(true), 0);
    EXPECT_TRUE(log.ContainsPart("dropped 12 frames"));
}

TEST(BufferQueue, OutputRefusesBuffersItCannotPlay)
{
    HandTransport hand;
    Holder holder;
    BufferQueue queue(AudioSide::Output, MakeStreamRecord(kFrames), Holder::Callback, &holder,
                      nullptr, hand, "hand", &hand);
    AudioQueueBuffer* buffer = nullptr;
    ASSERT_EQ(queue.AllocateBuffer(kBytes, buffer), 0);
    AudioQueueBuffer stranger;
    EXPECT_EQ(queue.Enqueue(stranger), kAudioQueueInvalidBuffer);
    buffer->audioDataByteSize = 0;
    EXPECT_EQ(queue.Enqueue(*buffer), kAudioQueueBufferEmpty);
    // Five whole frames, so the refusal is about the 16 bytes allocated and not about a partial
    // frame.
    buffer->audioDataByteSize = kBytes + 4;
    EXPECT_EQ(queue.Enqueue(*buffer), kAudioParameterError);
    buffer->audioDataByteSize = kBytes - 1; // not whole frames
    EXPECT_EQ(queue.Enqueue(*buffer), kAudioParameterError);
    buffer->audioDataByteSize = kBytes;
    std::memset(buffer->audioData, 5, kBytes);
    EXPECT_EQ(queue.Enqueue(*buffer), 0);
    EXPECT_EQ(queue.Enqueue(*buffer), kAudioQueueInvalidBuffer); // queued already

    ASSERT_EQ(queue.Start(), 0);
    AudioQueueBuffer* late = nullptr;
    // A running queue refuses new buffers and a change of device, even to the one it already uses.
    EXPECT_EQ(queue.AllocateBuffer(kBytes, late), kAudioQueueRunning);
    EXPECT_EQ(queue.SetCurrentDevice(std::string("hand")), kAudioQueueRunning);
    std::vector<std::byte> played(kBytes + 8);
    // 24 bytes are asked for and 16 are queued; the return value tells how many were delivered.
    EXPECT_EQ(queue.Pull(played.data(), played.size()), kBytes); // all there is
    EXPECT_EQ(std::vector<std::byte>(played.begin(), played.begin() + kBytes), Bytes(kBytes, 5));
    EXPECT_EQ(queue.Stop(true), 0);
    // Once stopped, the queue puts the uid to the router, which refuses it, and the earlier device
    // stays in place.
    EXPECT_EQ(queue.SetCurrentDevice(std::string("elsewhere")), kAudioBadDevice);
    std::string uid;
    queue.GetCurrentDevice(uid);
    EXPECT_EQ(uid, "hand");
}

TEST(BufferQueue, FormatsTheQueuesCarry)
{
    EXPECT_EQ(CheckStreamFormat(MakeStreamRecord(5000)), 0);
    // Each case starts from a fresh valid record, so only the one altered field can cause the
    // refusal.
    StreamRecord record = MakeStreamRecord(5000);
    record.mBitsPerChannel = 24;
    EXPECT_EQ(CheckStreamFormat(record), kAudioUnsupportedFormat);
    record = MakeStreamRecord(5000);
    record.mChannelsPerFrame = 6;
    EXPECT_EQ(CheckStreamFormat(record), kAudioUnsupportedFormat);
    record = MakeStreamRecord(5000);
    // NaN makes every ordered comparison false, so a range check alone could let it through.
    record.mSampleRate = std::nan("");
    EXPECT_EQ(CheckStreamFormat(record), kAudioUnsupportedFormat);
}

} // namespace
