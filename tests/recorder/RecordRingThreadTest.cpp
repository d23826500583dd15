/*
 * Runs the ring between a real render thread, which taps buffers, and the test thread, which
 * flushes them to a file. Afterwards the file is matched against the numbered buffers to show that
 * none was torn, repeated or reordered.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "RecorderFixture.h"
#include "recorder/RecordTap.h"
#include "recorder/WavHeader.h"

namespace {

// The render thread taps numbered buffers flat out while this thread drains: whatever reaches
// the file is whole buffers in increasing order, and every buffer is either recorded or
// counted as dropped.
TEST_F(RecorderTest, TapAndDrainOnTwoThreadsHandOverWholeBuffersInOrder)
{
    constexpr int kBuffers = 400;
    // Built beforehand so that the render thread does nothing but tap. At 20,000 bytes each they
    // come to 8,000,000 bytes, several times the ring's size.
    std::vector<std::vector<std::int16_t>> buffers;
    for (int number = 0; number < kBuffers; ++number)
        buffers.push_back(PatternBuffer(number));

    ASSERT_TRUE(OpenRecording(*recorder, Path("threads.wav")).ok());
    std::atomic<bool> done{false};
    std::thread render([&] {
        for (const std::vector<std::int16_t>& buffer : buffers) {
            RecordTap(*ring, kFrames, buffer.data());
            std::this_thread::yield();
        }
        done = true;
    });
    while (!done) {
        ASSERT_TRUE(FlushRecording(*recorder).ok());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Joining first means no tap can come after the end of the recording, where it would be
    // neither recorded nor counted and would break the sum below. Finishing drains what the last
    // flush left.
    render.join();
    ASSERT_TRUE(FinishRecording(*recorder).ok());

    const std::vector<std::uint8_t> file = ReadBytes(Path("threads.wav"));
    ASSERT_EQ((file.size() - kWavHeaderBytes) % kBufferBytes, 0u);
    const std::size_t recorded = (file.size() - kWavHeaderBytes) / kBufferBytes;
    EXPECT_EQ(recorded * kFrames + recorder->droppedFrames, std::uint64_t(kBuffers) * kFrames);

    // The search starts one past the last match, so a repeated or earlier buffer is not found and
    // number becomes kBuffers. If buffer 3 was dropped after 2, the search from 3 simply finds 4.
    int previous = -1;
    for (std::size_t chunk = 0; chunk < recorded; ++chunk) {
        const auto begin = file.begin() + std::ptrdiff_t(kWavHeaderBytes + chunk * kBufferBytes);
        const int number = int(std::find_if(buffers.begin() + previous + 1, buffers.end(),
                                            [&](const auto& buffer) {
                                                return std::equal(begin, begin + std::ptrdiff_t(kBufferBytes),
                                                                  Bytes(buffer).begin());
                                            }) -
                               buffers.begin());
        ASSERT_LT(number, kBuffers) << "chunk " << chunk << " is no whole buffer after " << previous;
        previous = number;
    }
}

} // namespace
