/*
 * Drives AudioStream against a fake set of audio services and checks what a start and a stop leave
 * behind: the queue's state, the lines printed to standard output and the lines logged. Each test
 * builds a stream on a profile, starts it on an entry of the device list for that profile's side,
 * then inspects the last queue the fake created. Failures are injected by changing the fake's
 * fields before the call that should meet them. Standard output and the log are captured
 * separately, and both captures must be in place before the call under test.
 */
#include "audio/AudioStream.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/AudioStatusCodes.h"
#include "audio/DeviceList.h"
#include "audio/ChannelLevels.h"
#include "audio/ManualRunLoop.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Stands in for a stream's owner. The callback is static, so the object reaches it through the
// context pointer, which must therefore be the address of a Counter.
struct Counter {
    int calls = 0;
    static void Callback(void* context, const StreamRecord&, AudioQueue& queue, AudioQueueBuffer& buffer)
    {
        ++static_cast<Counter*>(context)->calls;
        // Hands the buffer straight back, so that it stays in circulation instead of being lost to
        // the queue after one use.
        queue.Enqueue(buffer);
    }
};

// An output-only device at position 0, then two input devices.
class StreamFixture : public testing::Test {
protected:
    // The USB device has both sides, so it is third in the full list but second among the outputs
    // (Speakers, USB) and second among the inputs (Line In, USB). The defaults are the first entry
    // of each side, which lets index 1 show that a choice was applied over the default.
    StreamFixture()
    {
        FakeDevice speakers{.id = 10, .name = "Speakers", .uid = "speakers", .outputBuffers = {2}};
        FakeDevice line{.id = 11, .name = "Line In", .uid = "line", .inputBuffers = {2}, .hasInputVolume = true};
        FakeDevice usb{.id = 12, .name = "USB", .uid = "usb", .inputBuffers = {2}, .outputBuffers = {2}};
        services.devices = {speakers, line, usb};
        services.defaultOutput = "speakers";
        services.defaultInput = "line";
    }

    // The listed devices of the profile's side.
    std::vector<DeviceInfo> Devices(const StreamProfile& profile)
    {
        return DevicesOnSide(ListDevices(services), profile.side);
    }

    // The tests pass these to streams that are locals of the test body, so each stream is
    // destroyed before the members it was given.
    FakeAudioServices services;
    ManualRunLoop runLoop;
    Counter counter;
};

// The generator window's lines.
constexpr StreamStartLines kDeviceAndStartLines{.logsDevice = true, .startPrint = "AudioQueueStart err %d\n"};

TEST_F(StreamFixture, GeneratorStartQueuesThreeSilentBuffersOnTheChosenDevice)
{
    const std::vector<DeviceInfo> outputs = Devices(kGeneratorStream);
    AudioStream stream(kGeneratorStream, services, runLoop, Counter::Callback, &counter, kDeviceAndStartLines);
    LogCapture log;
    CaptureStdout();
    // Index 1 of the outputs is USB, id 12; Line In has no output buffers and is not counted.
    stream.startSound(&outputs.at(1));
    EXPECT_EQ(GetCapturedStdout(), "AudioQueueNewOutput err 0\n"
                                   "AudioQueueAllocateBuffer err 0\n"
                                   "AudioQueueAllocateBuffer err 0\n"
                                   "AudioQueueAllocateBuffer err 0\n"
                                   "AudioQueueStart err 0\n");
    // The whole log is compared, so an extra line fails too. The frame count appears once for each
    // of the three buffers.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Start Sound", "Device: USB id 12 UID: usb",
                                                      "myStruct.frameCount 5000", "myStruct.frameCount 5000",
                                                      "myStruct.frameCount 5000"}));

    FakeQueue* queue = services.LastQueue();
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->device, "usb");
    EXPECT_TRUE(queue->started);
    EXPECT_FALSE(queue->metering);
    EXPECT_EQ(queue->runLoop, nullptr); // the render cycle runs on the queue's own thread
    EXPECT_EQ(queue->format.frameCount, 5000u);
    EXPECT_EQ(queue->format.mSampleRate, 44100.0);
    EXPECT_EQ(queue->format.mFormatFlags, 12u);
    EXPECT_EQ(queue->format.mBytesPerFrame, 4u);
    ASSERT_EQ(queue->enqueued.size(), 3u);
    for (const AudioQueueBuffer* buffer : queue->enqueued) {
        // 5000 frames of 4 bytes each make 20000 bytes.
        EXPECT_EQ(buffer->audioDataByteSize, 20000u);
        const auto* bytes = buffer->audioData;
        EXPECT_TRUE(std::all_of(bytes, bytes + 20000, [](std::byte b) { return b == std::byte{0}; }));
    }
    // One pump hands over one buffer, hence exactly one call to the counter.
    EXPECT_TRUE(queue->Pump());
    EXPECT_EQ(counter.calls, 1); // the first silent buffer came back to the callback
}

// Runs the same start with three profiles. The scope stream is given no lines of its own, so
// neither the enqueue results nor the start result is printed for it, while creation and
// allocation still are.
TEST_F(StreamFixture, EachInputStreamReportsTheLinesItsOwnerAsksFor)
{
    struct Case {
        const StreamProfile* profile;
        StreamStartLines lines;
        const char* printed;
        bool onRunLoop;
    } cases[] = {
        {&kSpectrumStream, {.printsEnqueue = true, .startPrint = "AudioQueueStart err %d\n"},
         "AudioQueueNewInput err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueSetProperty err 0\nAudioQueueStart err 0\n",
         true},
        {&kWaterfallStream, {.printsEnqueue = true, .startPrint = "zWaterfallQueueIn err %d\n"},
         "AudioQueueNewInput err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueSetProperty err 0\nzWaterfallQueueIn err 0\n",
         false},
        {&kScopeStream, {},
         "AudioQueueNewInput err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueAllocateBuffer err 0\nAudioQueueAllocateBuffer err 0\n",
         true},
    };
    for (const Case& c : cases) {
        const std::vector<DeviceInfo> inputs = Devices(*c.profile);
        AudioStream stream(*c.profile, services, runLoop, Counter::Callback, &counter, c.lines);
        LogCapture log;
        // Started and collected within each pass, so that one profile's output is not compared
        // with another's.
        CaptureStdout();
        stream.startSound(&inputs.at(1));
        EXPECT_EQ(GetCapturedStdout(), c.printed);
        FakeQueue* queue = services.LastQueue();
        EXPECT_EQ(queue->device, "usb");
        EXPECT_EQ(queue->runLoop != nullptr, c.onRunLoop);
        EXPECT_EQ(queue->metering, c.profile->measuresLevel);
        // Must hold before front() is called, which is undefined on an empty vector.
        ASSERT_EQ(queue->enqueued.size(), 3u);
        EXPECT_EQ(queue->enqueued.front()->audioDataByteSize, 44100u);
        // Parentheses make this three copies of the line, one for each buffer. No device line is
        // expected, because none of the cases asks for it.
        EXPECT_EQ(log.Lines(), std::vector<std::string>(3, "myStruct.frameCount 11025"));
    }
}

TEST_F(StreamFixture, DeviceChangeStopsDisposesAndStartsOnTheNewDevice)
{
    const std::vector<DeviceInfo> inputs = Devices(kSpectrumStream);
    AudioStream stream(kSpectrumStream, services, runLoop, Counter::Callback, &counter);
    CaptureStdout();
    stream.startSound(&inputs.at(0));
    EXPECT_EQ(services.LastQueue()->device, "line");
    // The stream starts on index 0, so 1, 0, 1 makes every pass a real change of device, in both
    // directions.
    for (int selected : {1, 0, 1}) {
        LogCapture log;
        stream.stopSound();
        stream.startSound(&inputs.at(std::size_t(selected)));
        const auto lines = log.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Stop Sound");
        EXPECT_EQ(lines[1], "stopping AQ");
        EXPECT_EQ(services.queues.size(), 1u); // the old queue was disposed of
        EXPECT_EQ(services.LastQueue()->device, selected == 1 ? "usb" : "line");
    }
    GetCapturedStdout();
    // The first start and the three restarts each create a queue.
    EXPECT_EQ(services.queuesCreated, 4);
}

TEST_F(StreamFixture, FailedStopIsLoggedAndTheQueueIsNotDisposedOf)
{
    const std::vector<DeviceInfo> inputs = Devices(kScopeStream);
    AudioStream stream(kScopeStream, services, runLoop, Counter::Callback, &counter);
    CaptureStdout();
    stream.startSound(&inputs.at(0));
    // Set after the start, because the status belongs to a queue that exists only from then on.
    services.LastQueue()->stopStatus = kAudioServerNotRunning;
    LogCapture log;
    stream.stopSound();
    EXPECT_TRUE(log.Contains("AudioQueueStop err " + std::to_string(kAudioServerNotRunning)));
    EXPECT_EQ(services.queues.size(), 1u);
    EXPECT_TRUE(services.LastQueue()->stopped);
    // A failed stop does not block the next start: a second queue is created beside the one that
    // was kept, which gives the count of 2 below.
    stream.startSound(&inputs.at(0));
    GetCapturedStdout();
    EXPECT_EQ(services.queues.size(), 2u);
}

TEST_F(StreamFixture, MissingIdentifierIsLoggedAndTheStartGoesOn)
{
    // Removed before the devices are listed, so that the listed entry has no identifier either.
    services.devices[0].uid.reset();
    const std::vector<DeviceInfo> outputs = Devices(kGeneratorStream);
    AudioStream stream(kGeneratorStream, services, runLoop, Counter::Callback, &counter, kDeviceAndStartLines);
    LogCapture log;
    CaptureStdout();
    stream.startSound(&outputs.at(0));
    EXPECT_NE(GetCapturedStdout().find("AudioQueueStart err 0\n"), std::string::npos);
    // The trailing space ends the number, so a longer code beginning with the same digits does not
    // match.
    EXPECT_TRUE(log.Contains("AudioQueueSetProperty err " + std::to_string(kAudioParameterError) + " "));
    EXPECT_TRUE(log.Contains("Device: Speakers id 10 UID: (null)"));
    EXPECT_EQ(services.LastQueue()->device, "speakers"); // the device it was created on
    EXPECT_TRUE(services.LastQueue()->started);
}

// Creation fails with one code and leaves no queue; each later step is still attempted and reports
// the parameter error instead. The two codes differ in the expected text, which separates the
// cause from its consequences.
TEST_F(StreamFixture, FailedCreationReportsEveryFollowingStep)
{
    services.newQueueStatus = kAudioServerNotRunning;
    const std::vector<DeviceInfo> inputs = Devices(kWaterfallStream);
    AudioStream stream(kWaterfallStream, services, runLoop, Counter::Callback, &counter,
                       {.printsEnqueue = true, .startPrint = "zWaterfallQueueIn err %d\n"});
    LogCapture log;
    CaptureStdout();
    stream.startSound(&inputs.at(0));
    const std::string bad = std::to_string(kAudioParameterError);
    EXPECT_EQ(GetCapturedStdout(), "AudioQueueNewInput err " + std::to_string(kAudioServerNotRunning) + "\n" +
                                       "AudioQueueAllocateBuffer err " + bad + "\nAudioQueueEnqueueBuffer err " + bad + "\n" +
                                       "AudioQueueAllocateBuffer err " + bad + "\nAudioQueueEnqueueBuffer err " + bad + "\n" +
                                       "AudioQueueAllocateBuffer err " + bad + "\nAudioQueueEnqueueBuffer err " + bad + "\n" +
                                       "AudioQueueSetProperty err " + bad + "\nzWaterfallQueueIn err " + bad + "\n");
    // Setting the property is also reported in the log, apart from the printed line checked above.
    EXPECT_TRUE(log.Contains("AudioQueueSetProperty err " + bad + " "));
    EXPECT_EQ(stream.queue(), nullptr);
    // A level read without a queue is none.
    stream.stopSound();
    EXPECT_EQ(LeftPeakLevel(stream.queue()), 0.0f);
}

TEST_F(StreamFixture, WithoutADeviceTheStreamStartsWhereItWasCreated)
{
    AudioStream stream(kGeneratorStream, services, runLoop, Counter::Callback, &counter, kDeviceAndStartLines);
    LogCapture log;
    CaptureStdout();
    stream.startSound(nullptr);
    GetCapturedStdout();
    EXPECT_TRUE(log.Contains("AudioQueueSetProperty err " + std::to_string(kAudioParameterError) + " "));
    // A null device is logged with an empty name, id 0 and a null identifier.
    EXPECT_TRUE(log.Contains("Device:  id 0 UID: (null)"));
    // With no device to select, the queue stays on the fixture's default output.
    EXPECT_EQ(services.LastQueue()->device, "speakers");
    EXPECT_TRUE(services.LastQueue()->started);
}

TEST_F(StreamFixture, LevelIsTheLeftPeakOfTheQueuesLastBuffer)
{
    const std::vector<DeviceInfo> inputs = Devices(kSpectrumStream);
    AudioStream stream(kSpectrumStream, services, runLoop, Counter::Callback, &counter);
    CaptureStdout();
    stream.startSound(&inputs.at(0));
    GetCapturedStdout();
    // The expected 0.75 is the second number of the first channel. All four numbers differ, so
    // reading the other channel or the other field would fail.
    services.LastQueue()->levels = std::vector<ChannelLevel>{{0.3f, 0.75f}, {0.2f, 0.5f}};
    EXPECT_EQ(LeftPeakLevel(stream.queue()), 0.75f);
    services.LastQueue()->levels.reset(); // a failed reading shows 0
    EXPECT_EQ(LeftPeakLevel(stream.queue()), 0.0f);
}

} // namespace
