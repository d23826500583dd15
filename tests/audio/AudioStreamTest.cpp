/*
 * Checks how an audio stream creates, fills, starts, stops and replaces its queue, against fake
 * audio services and a run loop driven by hand. The fixture's Build reads the devices and fills
 * the popup for a profile, and has to run before a stream starts, since startSound finds its
 * device through both. Tests then change the popup selection or make a service call fail, and look
 * at the queue the fake holds. Results of queue calls are expected partly on standard output and
 * partly in the log, so the two are captured separately.
 */
#include "audio/AudioStream.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/AudioDeviceCatalogue.h"
#include "audio/AudioStatusCodes.h"
#include "audio/InputGain.h"
#include "audio/ManualRunLoop.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Stands in for the real render or capture callback. The function is static and gets its Counter
// through the context pointer, so each stream must be given the address of a live Counter.
struct Counter {
    int calls = 0;
    static void Callback(void* context, const StreamRecord&, AudioQueue& queue, AudioQueueBuffer& buffer)
    {
        ++static_cast<Counter*>(context)->calls;
        // Handing the buffer back keeps it in circulation, as a queue callback is expected to do.
        queue.Enqueue(buffer);
    }
};

// An output-only device at position 0, then two input devices.
class StreamFixture : public testing::Test {
protected:
    // The uids double as the names by which the tests recognise a queue's device. Only Line In has
    // an input volume, which the gain tests rely on, and the defaults are Speakers for output and
    // Line In for input.
    StreamFixture()
    {
        FakeDevice speakers{.id = 10, .name = "Speakers", .uid = "speakers", .outputBuffers = {2}};
        FakeDevice line{.id = 11, .name = "Line In", .uid = "line", .inputBuffers = {2}, .hasInputVolume = true};
        FakeDevice usb{.id = 12, .name = "USB", .uid = "usb", .inputBuffers = {2}, .outputBuffers = {2}};
        services.devices = {speakers, line, usb};
        services.defaultOutput = "speakers";
        services.defaultInput = "line";
    }

    // May be called again with another profile in the same test: the catalogue and popup are then
    // refilled for that profile.
    void Build(const StreamProfile& profile)
    {
        GetSoundDevices(services, profile, catalogue);
        SetSoundDevices(catalogue, profile, popup);
    }

    // Streams and gains are locals of the test bodies, so they are destroyed before these members,
    // which they go on using after construction.
    FakeAudioServices services;
    ManualRunLoop runLoop;
    AudioDeviceCatalogue catalogue;
    TestPopup popup;
    TestGainControls controls;
    Counter counter;
};

TEST_F(StreamFixture, GeneratorStartQueuesThreeSilentBuffersOnTheChosenDevice)
{
    Build(kGeneratorStream);
    // The outputs listed are Speakers and USB, so index 1 is USB, at catalogue position 2 because
    // Line In is skipped.
    popup.selected = 1;
    AudioStream stream(kGeneratorStream, services, runLoop, catalogue, popup, Counter::Callback, &counter);
    LogCapture log;
    CaptureStdout();
    stream.startSound();
    // One creation, three allocations and one start are printed, in that order. Enqueueing prints
    // nothing under this profile.
    EXPECT_EQ(GetCapturedStdout(), "AudioQueueNewOutput err 0\n"
                                   "AudioQueueAllocateBuffer err 0\n"
                                   "AudioQueueAllocateBuffer err 0\n"
                                   "AudioQueueAllocateBuffer err 0\n"
                                   "AudioQueueStart err 0\n");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Start Sound", "Device: USB id 12 UID: usb",
                                                      "myStruct.frameCount 5000", "myStruct.frameCount 5000",
                                                      "myStruct.frameCount 5000"}));

    FakeQueue* queue = services.LastQueue();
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
        // 5000 frames of 4 bytes each make 20000 bytes, so the buffer is full.
        EXPECT_EQ(buffer->audioDataByteSize, 20000u);
        const auto* bytes = buffer->audioData;
        EXPECT_TRUE(std::all_of(bytes, bytes + 20000, [](std::byte b) { return b == std::byte{0}; }));
    }
    // One pump delivers one buffer, hence a single call to the counter.
    EXPECT_TRUE(queue->Pump());
    EXPECT_EQ(counter.calls, 1); // the first silent buffer came back to the callback
}

// Runs the three analyser profiles through the same start and compares what each prints, which
// thread setting its queue gets and whether it meters levels.
TEST_F(StreamFixture, EachInputStreamReportsAsItsWindowDoes)
{
    struct Case {
        const StreamProfile* profile;
        const char* printed;
        bool onRunLoop;
    } cases[] = {
        {&kSpectrumStream,
         "AudioQueueNewInput err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueSetProperty err 0\nAudioQueueStart err 0\n",
         true},
        {&kWaterfallStream,
         "AudioQueueNewInput err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueEnqueueBuffer err 0\n"
         "AudioQueueSetProperty err 0\nzWaterfallQueueIn err 0\n",
         false},
        {&kScopeStream,
         "AudioQueueNewInput err 0\n"
         "AudioQueueAllocateBuffer err 0\nAudioQueueAllocateBuffer err 0\nAudioQueueAllocateBuffer err 0\n",
         true},
    };
    for (const Case& c : cases) {
        Build(*c.profile);
        // The inputs listed are Line In and USB, so index 1 is USB, with id 12.
        popup.selected = 1;
        // The slider value 700 becomes the volume 0.7 expected below.
        controls.sliderValue = 700;
        InputGain gain(services, catalogue, popup, controls);
        AudioStream stream(*c.profile, services, runLoop, catalogue, popup, Counter::Callback, &counter, &gain);
        LogCapture log;
        CaptureStdout();
        stream.startSound();
        EXPECT_EQ(GetCapturedStdout(), c.printed);
        FakeQueue* queue = services.LastQueue();
        EXPECT_EQ(queue->device, "usb");
        EXPECT_EQ(queue->runLoop != nullptr, c.onRunLoop);
        EXPECT_EQ(queue->metering, c.profile->levelMetering);
        // The scope stream prints neither enqueue nor start results, so the queue itself has to
        // show that its three buffers were enqueued.
        ASSERT_EQ(queue->enqueued.size(), 3u);
        EXPECT_EQ(queue->enqueued.front()->audioDataByteSize, 44100u);
        // The run loop is shared by the passes, so the exact count also shows that no timer of an
        // earlier pass is left on it.
        EXPECT_EQ(runLoop.TimerCount(), c.profile->levelMetering ? 1u : 0u);
        // The gain follows the slider at every start, on the device the popup shows.
        EXPECT_FLOAT_EQ(services.volumes[std::pair(12u, 1u)], 0.7f);
        // The volume is set on channels 1 and 2 although USB reports no volume property. That
        // missing property only makes the slider unavailable, as the next two checks show.
        EXPECT_FLOAT_EQ(services.volumes[std::pair(12u, 2u)], 0.7f);
        EXPECT_TRUE(log.Contains("AudioObjectHasProperty NO making slider invisible"));
        EXPECT_FALSE(controls.sliderEnabled);
        // This line belongs to the generator's start and must not appear for an input stream.
        EXPECT_FALSE(log.Contains("Start Sound"));
    }
}

TEST_F(StreamFixture, DeviceChangeStopsDisposesAndStartsOnTheNewDevice)
{
    Build(kSpectrumStream);
    InputGain gain(services, catalogue, popup, controls);
    AudioStream stream(kSpectrumStream, services, runLoop, catalogue, popup, Counter::Callback, &counter, &gain);
    CaptureStdout();
    stream.startSound();
    EXPECT_EQ(services.LastQueue()->device, "line");
    // Going to USB, back to Line In and to USB again shows that a restart follows the popup as it
    // stands at that moment, not a choice remembered from the first start.
    for (int selected : {1, 0, 1}) {
        LogCapture log;
        popup.selected = selected;
        // The stop comes first because it disposes of the old queue. The single queue counted
        // below is then the new one.
        stream.stopSound();
        stream.startSound();
        const auto lines = log.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Stop Sound");
        EXPECT_EQ(lines[1], "stopping AQ");
        EXPECT_EQ(services.queues.size(), 1u); // the old queue was disposed of
        EXPECT_EQ(services.LastQueue()->device, selected == 1 ? "usb" : "line");
    }
    // Ends the capture that covered all four starts. Google Test allows only one capture of
    // standard output at a time, so each one has to be closed before the next begins.
    GetCapturedStdout();
    // The first start and three restarts each created a queue of their own.
    EXPECT_EQ(services.queuesCreated, 4);
    EXPECT_EQ(runLoop.TimerCount(), 1u); // one meter timer, whatever the restarts
}

TEST_F(StreamFixture, FailedStopIsLoggedAndTheQueueIsNotDisposedOf)
{
    Build(kScopeStream);
    AudioStream stream(kScopeStream, services, runLoop, catalogue, popup, Counter::Callback, &counter);
    CaptureStdout();
    stream.startSound();
    // Makes the stop report an error. The fake still marks the queue as stopped, so the check
    // below shows that the call arrived.
    services.LastQueue()->stopStatus = kAudioServerNotRunning;
    LogCapture log;
    stream.stopSound();
    EXPECT_TRUE(log.Contains("AudioQueueStop err " + std::to_string(kAudioServerNotRunning)));
    EXPECT_EQ(services.queues.size(), 1u);
    EXPECT_TRUE(services.LastQueue()->stopped);
    stream.startSound();
    GetCapturedStdout();
    // The queue whose stop failed is still held by the services, and the new start adds a second
    // one beside it.
    EXPECT_EQ(services.queues.size(), 2u);
}

TEST_F(StreamFixture, MissingIdentifierIsLoggedAndTheStartGoesOn)
{
    // Position 0 is Speakers, the first output and so the one the popup designates here.
    services.devices[0].uid.reset();
    Build(kGeneratorStream);
    AudioStream stream(kGeneratorStream, services, runLoop, catalogue, popup, Counter::Callback, &counter);
    LogCapture log;
    CaptureStdout();
    stream.startSound();
    EXPECT_NE(GetCapturedStdout().find("AudioQueueStart err 0\n"), std::string::npos);
    // Choosing the device by uid fails without a uid, but this is only logged and the queue stays
    // on the default output, which is Speakers too.
    EXPECT_TRUE(log.Contains("AudioQueueSetProperty err " + std::to_string(kAudioParameterError) + " "));
    EXPECT_TRUE(log.Contains("Device: Speakers id 10 UID: (null)"));
    EXPECT_EQ(services.LastQueue()->device, "speakers"); // the device it was created on
    EXPECT_TRUE(services.LastQueue()->started);
}

// A failed creation does not cut the start short: the later steps are still attempted, and each
// reports a parameter error for want of a queue.
TEST_F(StreamFixture, FailedCreationReportsEveryFollowingStep)
{
    services.newQueueStatus = kAudioServerNotRunning;
    Build(kWaterfallStream);
    InputGain gain(services, catalogue, popup, controls);
    AudioStream stream(kWaterfallStream, services, runLoop, catalogue, popup, Counter::Callback, &counter, &gain);
    LogCapture log;
    CaptureStdout();
    stream.startSound();
    const std::string bad = std::to_string(kAudioParameterError);
    EXPECT_EQ(GetCapturedStdout(), "AudioQueueNewInput err " + std::to_string(kAudioServerNotRunning) + "\n" +
                                       "AudioQueueAllocateBuffer err " + bad + "\nAudioQueueEnqueueBuffer err " + bad + "\n" +
                                       "AudioQueueAllocateBuffer err " + bad + "\nAudioQueueEnqueueBuffer err " + bad + "\n" +
                                       "AudioQueueAllocateBuffer err " + bad + "\nAudioQueueEnqueueBuffer err " + bad + "\n" +
                                       "AudioQueueSetProperty err " + bad + "\nzWaterfallQueueIn err " + bad + "\n");
    // This is the choice of device, which goes to the log. The printed line with the same wording
    // is a separate call.
    EXPECT_TRUE(log.Contains("AudioQueueSetProperty err " + bad + " "));
    EXPECT_EQ(stream.queue(), nullptr);
    // The meter ticks without a queue and shows no level.
    stream.stopSound();
    gain.updateBargraph(stream.queue());
    EXPECT_EQ(controls.lastLevel, 0.0f);
}

TEST_F(StreamFixture, MeterTimerShowsTheLeftPeakOfTheRunningQueue)
{
    Build(kSpectrumStream);
    InputGain gain(services, catalogue, popup, controls);
    AudioStream stream(kSpectrumStream, services, runLoop, catalogue, popup, Counter::Callback, &counter, &gain);
    CaptureStdout();
    stream.startSound();
    GetCapturedStdout();
    // The levels are set after the start because they belong to the queue it created. There is one
    // pair per channel, and the meter is expected to show the second value of the first pair,
    // 0.75.
    services.LastQueue()->levels = std::vector<AudioLevelMeter>{{0.3f, 0.75f}, {0.2f, 0.5f}};
    runLoop.RunUntil([&] { return controls.ticks >= 3; }, std::chrono::seconds(5));
    EXPECT_EQ(controls.lastLevel, 0.75f);
    services.LastQueue()->levels.reset(); // a failed reading shows 0
    // Waiting for a tick later than this count makes sure the level was read again after the
    // reset, as otherwise the old 0.75 could still be showing.
    const int ticks = controls.ticks;
    runLoop.RunUntil([&] { return controls.ticks > ticks; }, std::chrono::seconds(5));
    EXPECT_EQ(controls.lastLevel, 0.0f);
}

} // namespace
