/*
 * Tests record numbered buffers into real files in a temporary folder and compare the bytes on
 * disk with the same patterns, rebuilt by Expected. A buffer goes from Tap into the ring, and from
 * there to the file at a drain, which a test asks for, the run loop's timer makes or the finish
 * brings about. Taps count only while a recording is open, and the header gets its true lengths
 * when the recording ends. Other cases cover the wrap at the ring's end, a full ring, refused
 * opens and failing writes.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/resource.h>

#include "RecorderFixture.h"
#include "recorder/RecordTap.h"
#include "recorder/WavHeader.h"

namespace {

constexpr std::size_t kHeader = kWavHeaderBytes;

// The sample bytes of the numbered buffers, joined in the order given. They are taken as they lie
// in memory, so the comparison expects the file to have the machine's byte order.
std::vector<std::uint8_t> Expected(std::initializer_list<int> buffers)
{
    std::vector<std::uint8_t> bytes;
    for (int number : buffers) {
        const std::vector<std::uint8_t> buffer = Bytes(PatternBuffer(number));
        bytes.insert(bytes.end(), buffer.begin(), buffer.end());
    }
    return bytes;
}

std::vector<std::uint8_t> Data(const std::vector<std::uint8_t>& file)
{
    // Cutting the offset to the file's size gives an empty result for a file shorter than the
    // header, where an iterator past the end would be undefined.
    return {file.begin() + std::ptrdiff_t(std::min(file.size(), kHeader)), file.end()};
}

void ExpectLengthsDescribe(const std::vector<std::uint8_t>& file, std::size_t dataBytes)
{
    // A failure here returns from the helper alone, not from the calling test. For 20,000 data
    // bytes the length at offset 40 must read 20000, and the one at offset 4 the whole file less
    // its first 8 bytes.
    ASSERT_EQ(file.size(), kHeader + dataBytes);
    EXPECT_EQ(Read32(file, 4), file.size() - 8);
    EXPECT_EQ(Read32(file, 40), file.size() - kHeader);
}

TEST_F(RecorderTest, RecordingStoppedBeforeAnyDrainIsTheBareHeader)
{
    ASSERT_TRUE(OpenRecording(*recorder, Path("empty.wav")).ok());
    EXPECT_TRUE(IsRecording(*recorder));
    ASSERT_TRUE(FinishRecording(*recorder).ok());
    EXPECT_FALSE(IsRecording(*recorder));

    const std::vector<std::uint8_t> file = ReadBytes(Path("empty.wav"));
    const WavHeader provisional = BuildWavHeader(2, 2, 16, 0);
    EXPECT_EQ(file, std::vector<std::uint8_t>(provisional.begin(), provisional.end()));
    // Opening logs the provisional header; finishing drains once, here nothing, and then writes
    // the header again, still with length 0.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                                 "header:72 sampleChannelsSelected:2 sampleRateSelected:2 samplingSize:16 bytes:0",
                                 "0 0",
                                 "header:72 sampleChannelsSelected:2 sampleRateSelected:2 samplingSize:16 bytes:0",
                             }));
}

TEST_F(RecorderTest, FileHoldsEveryTappedBufferInOrderAndTheHeaderItsLengths)
{
    Tap(99); // idle: not recorded
    ASSERT_TRUE(OpenRecording(*recorder, Path("take.wav")).ok());
    Tap(1);
    Tap(2);
    ASSERT_TRUE(FlushRecording(*recorder).ok());
    EXPECT_EQ(log.Lines().back(), "40000 0");
    Tap(3);
    ASSERT_TRUE(FinishRecording(*recorder).ok());
    EXPECT_EQ(log.Lines().back(),
              "header:72 sampleChannelsSelected:2 sampleRateSelected:2 samplingSize:16 bytes:60000");
    EXPECT_EQ(recorder->recordedBytes, 3 * kBufferBytes);

    const std::vector<std::uint8_t> file = ReadBytes(Path("take.wav"));
    ExpectLengthsDescribe(file, 3 * kBufferBytes);
    EXPECT_EQ(Data(file), Expected({1, 2, 3}));
    Tap(4); // idle again
    // Still 60000: buffers 99 and 4 came while no recording was open and did not move the index.
    EXPECT_EQ(ring->writeIndex.load(), std::int32_t(3 * kBufferBytes));
}

TEST_F(RecorderTest, DrainAcrossTheEndOfTheRingKeepsTheBytesInOrder)
{
    const std::int32_t nearEnd = kRingBytes - 8000; // a buffer is 20,000 bytes
    // Equal indices mean an empty ring, so both are moved together. The first buffer then splits,
    // with 8000 bytes (2000 whole frames) before the end and 12,000 from the start, and the second
    // leaves the write index at 32,000.
    ring->writeIndex = nearEnd;
    ring->readIndex = nearEnd;
    ASSERT_TRUE(OpenRecording(*recorder, Path("wrap.wav")).ok());
    Tap(1);
    Tap(2);
    EXPECT_EQ(ring->writeIndex.load(), std::int32_t(2 * kBufferBytes - 8000));
    ASSERT_TRUE(FinishRecording(*recorder).ok());
    EXPECT_EQ(Data(ReadBytes(Path("wrap.wav"))), Expected({1, 2}));
}

TEST_F(RecorderTest, SecondRecordingHoldsOnlyItsOwnData)
{
    ASSERT_TRUE(OpenRecording(*recorder, Path("first.wav")).ok());
    Tap(1);
    Tap(2);
    ASSERT_TRUE(FinishRecording(*recorder).ok());
    ASSERT_TRUE(OpenRecording(*recorder, Path("second.wav")).ok());
    Tap(3);
    ASSERT_TRUE(FinishRecording(*recorder).ok());

    const std::vector<std::uint8_t> first = ReadBytes(Path("first.wav"));
    const std::vector<std::uint8_t> second = ReadBytes(Path("second.wav"));
    ExpectLengthsDescribe(first, 2 * kBufferBytes);
    ExpectLengthsDescribe(second, kBufferBytes);
    EXPECT_EQ(Data(second), Expected({3}));
}

TEST_F(RecorderTest, BuffersThatDoNotFitAreDroppedWholeAndCounted)
{
    ASSERT_TRUE(OpenRecording(*recorder, Path("late.wav")).ok());
    // 49 buffers fill 980,000 bytes; a 50th would make the pending bytes reach the capacity.
    for (int number = 0; number < 52; ++number)
        Tap(number);
    ASSERT_TRUE(FlushRecording(*recorder).ok());
    // Numbers 0 to 48 fit; 49, 50 and 51 are refused, which makes 3 times 5000 frames. Buffer 60
    // then becomes the fiftieth in the file.
    EXPECT_EQ(recorder->droppedFrames, 3 * kFrames);
    EXPECT_TRUE(log.ContainsPart("dropped 15000 frames"));
    Tap(60); // there is room again after the drain
    ASSERT_TRUE(FinishRecording(*recorder).ok());

    const std::vector<std::uint8_t> file = ReadBytes(Path("late.wav"));
    ExpectLengthsDescribe(file, 50 * kBufferBytes);
    const std::vector<std::uint8_t> data = Data(file);
    // Comparing one buffer at a time lets a mismatch name its number. The temporary from Expected
    // lives until the whole expression ends, so its iterator stays valid.
    for (int number = 0; number < 49; ++number)
        ASSERT_TRUE(std::equal(data.begin() + std::ptrdiff_t(number * kBufferBytes),
                               data.begin() + std::ptrdiff_t((number + 1) * kBufferBytes),
                               Expected({number}).begin()))
            << "buffer " << number;
    EXPECT_TRUE(std::equal(data.end() - std::ptrdiff_t(kBufferBytes), data.end(), Expected({60}).begin()));
}

TEST_F(RecorderTest, FileThatCannotBeCreatedLeavesTheRecorderIdle)
{
    const std::string path = Path("missing/take.wav");
    const RecorderStatus status = OpenRecording(*recorder, path);
    EXPECT_EQ(status.error, "cannot create " + path + ": No such file or directory");
    EXPECT_FALSE(IsRecording(*recorder));
    Tap(1);
    EXPECT_EQ(ring->writeIndex.load(), 0);
    EXPECT_TRUE(FinishRecording(*recorder).ok()); // nothing to finish
}

TEST_F(RecorderTest, HeaderThatCannotBeWrittenLeavesTheRecorderIdle)
{
    // On Linux this device opens normally and refuses writes with ENOSPC, so the failure comes
    // after the open, at the header.
    const RecorderStatus status = OpenRecording(*recorder, "/dev/full");
    EXPECT_EQ(status.error, "cannot write the header of /dev/full: No space left on device");
    EXPECT_FALSE(IsRecording(*recorder));
    EXPECT_FALSE(ring->recording.load());
}

TEST_F(RecorderTest, SecondOpenWhileRecordingIsRefused)
{
    ASSERT_TRUE(OpenRecording(*recorder, Path("one.wav")).ok());
    const RecorderStatus status = OpenRecording(*recorder, Path("two.wav"));
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(std::filesystem::exists(Path("two.wav")));
    EXPECT_EQ(recorder->recordPath, Path("one.wav").string());
}

// A file-size limit makes the data write fail part-way, after the header went through, and
// inside a frame: the recording keeps the whole frames before it.
TEST_F(RecorderTest, FailedDataWriteStopsTheRecordingAndTheHeaderDescribesTheWholeFramesWritten)
{
    // The limit leaves room for 21,001 data bytes: one buffer, 250 frames of 4 bytes and one stray
    // byte. The stray byte must go again, which leaves 21,000.
    constexpr rlim_t kLimit = kHeader + kBufferBytes + 1001;
    constexpr std::uint64_t kKept = kBufferBytes + 1000;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, whose text
    // is expected below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Lowering the soft limit alone keeps the hard one, so the process may raise it again
    // afterwards.
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    ASSERT_TRUE(OpenRecording(*recorder, Path("full.wav")).ok());
    Tap(1);
    Tap(2);
    const RecorderStatus status = FlushRecording(*recorder);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(status.error, "writing " + Path("full.wav").string() +
                                " failed: File too large; the recording was stopped after 21000 bytes");
    EXPECT_FALSE(IsRecording(*recorder));
    EXPECT_EQ(recorder->recordedBytes, kKept);
    Tap(3); // the tap is stopped too
    EXPECT_TRUE(FlushRecording(*recorder).ok());

    const std::vector<std::uint8_t> file = ReadBytes(Path("full.wav"));
    EXPECT_EQ(file.size(), kHeader + kKept);
    ExpectLengthsDescribe(file, kKept);
    const std::vector<std::uint8_t> expected = Expected({1, 2});
    EXPECT_TRUE(std::equal(file.begin() + kHeader, file.end(), expected.begin()));
}

// The recorder paces itself on the run loop it was given: no caller drains, yet the file
// grows every half second, and a drain that fails is told to whoever listens.
TEST_F(RecorderTest, TheRunLoopsTimerDrainsTheRingAndHandsOnAFailure)
{
    std::vector<std::string> failures;
    recorder->drainFailed = [&](const RecorderStatus& status) { failures.push_back(status.error); };
    ASSERT_TRUE(OpenRecording(*recorder, Path("paced.wav")).ok());
    Tap(1);
    // These 600 ms pass one half-second tick; the second run, up to 1200 ms, passes the tick at
    // 1000.
    runLoop.RunFor(std::chrono::milliseconds(600));
    EXPECT_EQ(ReadBytes(Path("paced.wav")).size(), kHeader + kBufferBytes);

    // Unlike the limit in the test before, this one ends on a frame: 1000 bytes are 250 whole
    // frames, so nothing is cut off.
    constexpr rlim_t kLimit = kHeader + kBufferBytes + 1000;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    Tap(2);
    runLoop.RunFor(std::chrono::milliseconds(600));
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(IsRecording(*recorder));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "writing " + Path("paced.wav").string() +
                               " failed: File too large; the recording was stopped after 21000 bytes");
    ExpectLengthsDescribe(ReadBytes(Path("paced.wav")), kBufferBytes + 1000);
}

TEST_F(RecorderTest, DestroyingTheRecorderFinishesAnOpenRecording)
{
    ASSERT_TRUE(OpenRecording(*recorder, Path("left-open.wav")).ok());
    Tap(1);
    // The fixture's ring and run loop are still alive here, so the destructor can drain the tapped
    // buffer and write the final lengths.
    recorder.reset();
    ExpectLengthsDescribe(ReadBytes(Path("left-open.wav")), kBufferBytes);
}

} // namespace
