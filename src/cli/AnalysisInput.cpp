/*
 * Feeds an analysis engine's queue callback with whole buffers of 16-bit frames, from an audio
 * file or from a live input device. AddAnalysisSourceOptions fills an AnalysisSource from the
 * command line, AnalysisSourceProblem then checks the combination, and FeedAnalysisInput picks the
 * route. FeedFile calls the engine directly in a loop, while FeedDevice runs an input queue whose
 * CaptureCallback passes on a fixed number of buffers. On both routes the frames after the last
 * whole buffer are reported rather than analysed, and 0 is returned on success.
 */
#include "cli/AnalysisInput.h"

#include "base/AudioFormat.h"
#include "base/Log.h"
#include "audio/AudioStatusCodes.h"
#include "audio/ChooseAudioServices.h"
#include "audio/InputChannels.h"
#include "audio/InputFrames.h"
#include "audio/ManualRunLoop.h"
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "audiofile/AnalysisFrames.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "cli/DeviceChoice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The input stream of the analysis commands: its callbacks run on the command's own thread,
// without the windows' meter, gain and set-up lines. A file is fed in the same buffers.
constexpr StreamProfile kCaptureProfile{
    .side = AudioSide::Input,
    .frameCount = kAnalysisFramesPerBuffer,
    .callbackOnRunLoop = true,
    .measuresLevel = false,
};

// Stays silent when the input is an exact number of buffers: 44100 frames are 4 buffers of 11025,
// with nothing left over.
void ReportLeftOver(std::uint64_t frames)
{
    if (frames > 0)
        ShowMessage("", sonarith::FormatText("%llu frames left over after the last whole buffer of %u frames "
                                   "were not analysed",
                                   static_cast<unsigned long long>(frames),
                                   unsigned(kAnalysisFramesPerBuffer)));
}

// Plays the part of an input queue. One block of samples and one buffer over it serve every round,
// so the callback must be done with the frames when it returns: the next Read overwrites them.
int FeedFile(const AnalysisSource& source, AudioQueueCallback callback, void* context)
{
    AnalysisFrames file;
    if (const std::string problem = file.Open(source.filePath, source.channel); !problem.empty())
        return Fail("", problem);
    if (!file.Notice().empty())
        ShowMessage("", file.Notice());
    const StreamRecord record = MakeStreamRecord(kAnalysisFramesPerBuffer);
    std::vector<std::int16_t> samples(std::size_t(kAnalysisFramesPerBuffer) * record.mChannelsPerFrame);
    AudioQueueBuffer buffer;
    buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
    buffer.audioDataBytesCapacity = StreamBufferBytes(kCaptureProfile);
    ReuseQueue queue;

    for (;;) {
        const std::size_t got = file.Read(samples.data(), kAnalysisFramesPerBuffer);
        // A short read means either the end of the data or a failure, and only Error() tells them
        // apart, so it is asked before the remainder is reported as left over.
        if (got < kAnalysisFramesPerBuffer) {
            if (const std::string error = file.Error(); !error.empty())
                return Fail("", error);
            ReportLeftOver(got);
            return 0;
        }
        buffer.audioDataByteSize = buffer.audioDataBytesCapacity;
        callback(context, record, queue, buffer);
    }
}

// How long past the capture's own length the device may take before it counts as stalled.
constexpr auto kCaptureGrace = std::chrono::seconds(10);

// Hands the first `remaining` captured buffers to the engine's callback, then only gives
// buffers back to the queue.
struct CaptureFeed {
    AudioQueueCallback callback;
    void* context;
    // Whole buffers still owed to the engine; FeedDevice's wait ends once this reaches zero.
    std::uint64_t remaining;
    InputChannels channels;
};

// The device's channels as the windows' Channel popup takes them; a channel number past 1 was
// refused with the options.
InputChannels DeviceChannels(ChannelChoice choice)
{
    if (choice.IsMix())
        return InputChannels::kLeftPlusRight;
    return choice == ChannelChoice::Left() ? InputChannels::kLeft : InputChannels::kRight;
}

// One channel alone is handed on as a file's is: that channel on the left, silence on the
// right, so that every engine's left plus right is that channel as the popup takes it.
void KeepOneChannel(AudioQueueBuffer& buffer, std::uint32_t frames, InputChannels channels)
{
    // Each frame is taken into alone before its own place is overwritten, so the buffer can be
    // changed where it stands without disturbing the frames still to come.
    for (std::uint32_t f = 0; f < frames; ++f) {
        const std::int16_t alone[2] = {std::int16_t(MixFrame(InputFrameAt(buffer, f), channels)), 0};
        std::memcpy(buffer.audioData + std::size_t(f) * sonarith::kBytesPerFrame, alone, sizeof alone);
    }
}

// A buffer that is not passed on goes straight back to the queue. One that is passed on is not
// enqueued here: giving it back is left to the engine's callback.
void CaptureCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                     AudioQueueBuffer& buffer)
{
    auto& feed = *static_cast<CaptureFeed*>(context);
    if (feed.remaining == 0) {
        queue.Enqueue(buffer);
        return;
    }
    // The count may fall before the engine has run, because this callback shares its thread with
    // FeedDevice's wait, which cannot look at the count until the callback returns.
    --feed.remaining;
    if (feed.channels != InputChannels::kLeftPlusRight)
        KeepOneChannel(buffer, TakeInputFrames(record, buffer), feed.channels);
    feed.callback(feed.context, record, queue, buffer);
}

// Sets up the queue as an input stream does: bound to the device, three zeroed buffers
// enqueued, started. Returns the first failing call's name, or none.
const char* StartCapture(StreamQueue& queue, const DeviceUID& uid)
{
    // The names returned here complete FeedDevice's message, as in "Mic: binding the device
    // failed".
    if (queue.SetCurrentDevice(uid) != 0)
        return "binding the device";
    const std::uint32_t bufferBytes = StreamBufferBytes(kCaptureProfile);
    for (std::uint32_t i = 0; i < kBuffersPerStream; ++i) {
        AudioQueueBuffer* buffer = nullptr;
        if (queue.AllocateBuffer(bufferBytes, buffer) != 0 || !buffer)
            return "allocating a buffer";
        std::fill_n(buffer->audioData, bufferBytes, std::byte{0});
        buffer->audioDataByteSize = bufferBytes;
        if (queue.Enqueue(*buffer) != 0)
            return "enqueueing a buffer";
    }
    if (queue.Start() != 0)
        return "starting the queue";
    return nullptr;
}

// Captures from a device until the engine has had its buffers, the stream reports a fault or the
// time runs out. The device is looked up even when the length asked for is too short to fill one
// buffer.
int FeedDevice(const AnalysisSource& source, AudioQueueCallback callback, void* context)
{
    std::string error;
    const std::unique_ptr<AudioServices> services = ChooseAudioServices(source.audioOptions, error);
    if (!services)
        return Fail("", error);
    const std::optional<DeviceInfo> device =
        FindNamedDevice("", ListDevices(*services), AudioSide::Input, source.device);
    if (!device)
        return 1;

    // The cast drops a part frame and the division below a part buffer: 0.625 seconds is 27562.5
    // frames, taken as 27562, which gives 2 buffers and 5512 frames left over.
    const auto frames = std::uint64_t(source.seconds * sonarith::kSampleRate);
    // Declared outside the block that holds the queue, since the callbacks reach it through a
    // plain pointer for as long as the queue lives.
    CaptureFeed feed{callback, context, frames / kAnalysisFramesPerBuffer, DeviceChannels(source.channel)};
    const std::uint64_t wanted = feed.remaining;
    // Anything under 0.25 seconds (11025 frames) holds no whole buffer, so no stream is opened and
    // only the left over frames are reported.
    if (wanted > 0) {
        // The run loop outlives the queue, which posts its callbacks to it.
        ManualRunLoop runLoop;
        std::unique_ptr<StreamQueue> queue;
        if (services->NewInputQueue(MakeStreamRecord(kAnalysisFramesPerBuffer), CaptureCallback, &feed,
                                    &runLoop, queue) != 0 || !queue)
            return Fail("", "cannot open an input stream");
        if (const char* failed = StartCapture(*queue, device->uid))
            return Fail("", source.device + ": " + failed + " failed");
        // Buffers arrive no faster than the device records them, so the limit is the length asked
        // for plus the grace: 5 seconds of capture may take up to 15.
        const auto timeout = std::chrono::duration_cast<ManualRunLoop::Clock::duration>(
                                 std::chrono::duration<double>(source.seconds))
            + kCaptureGrace;
        // A stream whose device stopped delivering ends the capture at once.
        const StreamQueue& capture = *queue;
        const bool done = runLoop.RunUntil(
            [&feed, &capture] { return feed.remaining == 0 || capture.DeviceFault() != 0; }, timeout);
        // Read before Stop, so that the verdict below rests on the state in which the wait ended.
        const AudioStatus fault = capture.DeviceFault();
        queue->Stop(true);
        // A fault that comes after the last wanted buffer is ignored, as the engine already has
        // everything. This test precedes the stall's because a fault also makes done true. With 8
        // buffers wanted and 3 remaining, the message says 5 of 8.
        if (fault != 0 && feed.remaining > 0)
            return Fail("", sonarith::FormatText("%s delivered %llu of %llu buffers, then its stream stopped: %s",
                                                 source.device.c_str(), (unsigned long long)(wanted - feed.remaining),
                                                 (unsigned long long)wanted, StreamFaultText(fault)));
        if (!done)
            return Fail("", sonarith::FormatText("%s delivered %llu of %llu buffers before it stalled",
                                       source.device.c_str(),
                                       (unsigned long long)(wanted - feed.remaining),
                                       (unsigned long long)wanted));
    }
    ReportLeftOver(frames % kAnalysisFramesPerBuffer);
    return 0;
}

ValueReader<ChannelChoice> Channels()
{
    return {"mix, left, right or a channel number from 0",
            [](std::string_view text) { return ParseChannelChoice(text); }};
}

} // namespace

// The option handlers keep a reference to source and fill it while the command line is parsed, so
// it must still be there then.
void AddAnalysisSourceOptions(CLI::App& command, AnalysisSource& source)
{
    AddValue(command, "--in", "FILE", source.filePath, FileName(),
             "analyse an audio file: WAV, W64, RF64, FLAC, AIFF or any format\n"
             "libsndfile reads, at any rate (converted to 44100 Hz)");
    AddValue(command, "--device", "UID|NAME", source.device, DeviceName(),
             "or capture an input device (unique identifier or name)...");
    AddOption(
        command, "--seconds", "S",
        [&source](const std::string& value) {
            // Kept apart from the value so that AnalysisSourceProblem can tell whether --seconds
            // was given at all, and refuse it beside --in.
            source.secondsGiven = true;
            const std::optional<double> seconds = ParseBoundedNumber(value, kAnalysisMaxSeconds);
            // RefuseOption must not return here: the next statement reads seconds, which is empty
            // when the text was no acceptable number.
            if (!seconds || *seconds <= 0)
                RefuseOption(OptionNeeds("--seconds", "a number of seconds above 0, at most 86400", value));
            source.seconds = *seconds;
        },
        "...for S seconds (whole buffers of 11025 frames; at most 86400)");
    AddAudioOption(command, source.audioOptions,
                   "where devices come from: auto (the sound server's and the built-in\n"
                   "\"Sonarith Loopback\"), server or loopback");
    AddValue(command, "--channel", "mix|left|right|N", source.channel, Channels(),
             "what is analysed: mix (the default) the first two channels\n"
             "(a mono file's one is both), left or right takes channel 0 or 1\n"
             "alone, N a file's channel N (from 0); a file of more than two\n"
             "channels needs one chosen, a device has only 0 and 1");
}

// Returns the message to show, or an empty string when the options fit together. This can only be
// judged after parsing, since the options may come in any order. Giving both inputs, neither, or
// --seconds with a file matches neither pattern and gets the first message.
std::string AnalysisSourceProblem(const AnalysisSource& source)
{
    const bool file = !source.filePath.empty() && source.device.empty() && !source.secondsGiven;
    const bool device = source.filePath.empty() && !source.device.empty() && source.secondsGiven;
    if (!file && !device)
        return "the input is either --in FILE or --device UID|NAME with --seconds S";
    // Only a device's channel number is bounded here; a file's goes to AnalysisFrames::Open along
    // with its path.
    if (device && source.channel.channel > ChannelChoice::Right().channel)
        return "--channel with --device takes mix, left, right, 0 or 1, not " + std::to_string(source.channel.channel);
    return {};
}

// Expects a source that AnalysisSourceProblem has accepted; were both inputs set, the file would
// be used and the device ignored without a word. The context reaches the callback unchanged on
// either route.
int FeedAnalysisInput(const AnalysisSource& source, AudioQueueCallback callback, void* context)
{
    if (!source.filePath.empty())
        return FeedFile(source, callback, context);
    return FeedDevice(source, callback, context);
}
