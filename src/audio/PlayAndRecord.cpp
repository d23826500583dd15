/*
 * Plays a stimulus on one device while recording from another, then hands over the recording.
 * Start prepares both queues but starts only the input; the first recorded buffer starts the
 * output, so recording is under way before the stimulus sounds. The output callback, on its own
 * thread, reports its progress through an atomic count, which the input callback and a timer's
 * check read on the main thread. Both end a run through FinishLater, which posts the ending to the
 * run loop, while Cancel drops a run without a result.
 */
#include "audio/PlayAndRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "base/AudioFormat.h"
#include "audio/AudioStatusCodes.h"
#include "audio/DeviceList.h"
#include "audio/StreamProfile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kChannels = sonarith::kChannelsPerFrame;
// The output plays its first buffers silent, as the generator's stream does, before the
// stimulus: a sound server mixing a new stream into a running sink rewrites the sink's last
// few milliseconds, which its monitor has already passed on, so the start of a stream never
// reaches the monitor.
constexpr std::uint64_t kLeadInFrames = std::uint64_t(kBuffersPerStream) * kOutputFramesPerBuffer;

std::string Named(const DeviceInfo& device, const std::string& what)
{
    return device.name + ": " + what;
}

} // namespace

// Holds what belongs to one run. The output callback gets this object's address as its context, so
// it must stay in place until the output queue has stopped.
struct PlayAndRecord::Run {
    std::vector<std::int16_t> stimulus;
    std::uint64_t stimulusFrames = 0;
    std::uint64_t tailFrames = 0;
    Progress progress;
    Finished finished;
    std::string outputName;
    std::string inputName;

    std::unique_ptr<StreamQueue> input;
    std::unique_ptr<StreamQueue> output;
    RunLoop::TimerID timer = 0;
    // Expires with the run, so that a finish posted for it does nothing once it is gone.
    std::shared_ptr<char> token = std::make_shared<char>();
    // Set by FinishLater. From then until the posted ending runs, the input callback and the
    // timer's check do nothing.
    bool finishing = false;

    // The output callback's thread: the next frame to put in a buffer, counted from the lead-in's start.
    std::uint64_t nextFrame = 0;
    // Buffers the output device has played and handed back; written there, read here.
    std::atomic<std::uint64_t> playedBuffers{0};

    // The main thread's.
    bool playing = false; // the output was started
    std::uint64_t stimulusStartFrame = 0;
    std::vector<std::int16_t> recording;
    std::uint64_t recordedAtEnd = 0; // the recording's frames when the stimulus's end was played
    bool endPlayed = false;
    Clock::time_point lastInput;
    std::uint64_t lastPlayedBuffers = 0;
    Clock::time_point lastOutput;

    // The stimulus's frames the output device has played.
    std::uint64_t PlayedFrames() const
    {
        const std::uint64_t played = playedBuffers.load(std::memory_order_acquire) * kOutputFramesPerBuffer;
        // Clamping before subtracting keeps the unsigned result from wrapping during the lead-in.
        // With a lead-in of 3,000 frames and a stimulus of 2,500, 1,000 played frames give 0,
        // 5,000 give 2,000 and 7,000 give 2,500.
        return std::clamp(played, kLeadInFrames, kLeadInFrames + stimulusFrames) - kLeadInFrames;
    }
    std::uint64_t RecordedFrames() const { return recording.size() / kChannels; }

    // Fills an output buffer with the next frames: the lead-in's silence, the stimulus, and
    // silence past its end.
    void Fill(AudioQueueBuffer& buffer)
    {
        auto* samples = reinterpret_cast<std::int16_t*>(buffer.audioData);
        // The whole buffer is zeroed first, so what the copy below does not cover is silence and
        // not the sound of the buffer's last use.
        std::fill_n(samples, kOutputFramesPerBuffer * kChannels, std::int16_t(0));
        const std::uint64_t end = nextFrame + kOutputFramesPerBuffer;
        // Both ends of the buffer are limited to the stimulus, so only the overlap is copied. With
        // a lead-in of 3,000, a stimulus of 2,500 and buffers of 1,000 frames, the buffer at 5,000
        // gets stimulus frames 2,000 to 2,499 in its first half.
        const std::uint64_t from = std::clamp(nextFrame, kLeadInFrames, kLeadInFrames + stimulusFrames);
        const std::uint64_t to = std::clamp(end, kLeadInFrames, kLeadInFrames + stimulusFrames);
        std::copy(stimulus.begin() + std::ptrdiff_t((from - kLeadInFrames) * kChannels),
                  stimulus.begin() + std::ptrdiff_t((to - kLeadInFrames) * kChannels),
                  samples + (from - nextFrame) * kChannels);
        buffer.audioDataByteSize = kOutputFramesPerBuffer * sonarith::kBytesPerFrame;
        nextFrame = end;
    }
};

PlayAndRecord::PlayAndRecord(AudioServices& services, RunLoop& runLoop) : services_(services), runLoop_(runLoop) {}

PlayAndRecord::~PlayAndRecord()
{
    Cancel();
}

// Returns an empty string once the input runs, or else the reason it could not start; in that case
// no run is kept and finished is not called. A run still in progress is dropped first, without its
// finished being called.
std::string PlayAndRecord::Start(const DeviceInfo& output, const DeviceInfo& input, std::vector<std::int16_t> stimulus,
                                 double tailSeconds, Progress progress, Finished finished)
{
    Cancel();
    auto run = std::make_unique<Run>();
    // Counted before the move on the next line, which takes the samples out of the argument.
    run->stimulusFrames = stimulus.size() / kChannels;
    run->stimulus = std::move(stimulus);
    // Rounded up, so any tail above zero lasts at least one frame; a negative one counts as zero.
    run->tailFrames = std::uint64_t(std::ceil(std::max(tailSeconds, 0.0) * sonarith::kSampleRate));
    run->progress = std::move(progress);
    run->finished = std::move(finished);
    run->outputName = output.name;
    run->inputName = input.name;

    if (services_.NewInputQueue(MakeStreamRecord(kInputFramesPerBuffer), RecordBuffer, this, &runLoop_, run->input) != 0 ||
        !run->input)
        return Named(input, "cannot open an input stream");
    if (run->input->SetCurrentDevice(input.uid) != 0)
        return Named(input, "the device is not there");
    const std::uint32_t bufferBytes = kInputFramesPerBuffer * sonarith::kBytesPerFrame;
    for (std::uint32_t i = 0; i < kBuffersPerStream; ++i) {
        AudioQueueBuffer* buffer = nullptr;
        if (run->input->AllocateBuffer(bufferBytes, buffer) != 0 || !buffer)
            return Named(input, "cannot allocate the input's buffers");
        buffer->audioDataByteSize = bufferBytes;
        if (run->input->Enqueue(*buffer) != 0)
            return Named(input, "cannot queue the input's buffers");
    }
    // The output queue is made now, so that a device that cannot play is told before anything runs.
    if (services_.NewOutputQueue(MakeStreamRecord(kOutputFramesPerBuffer), PlayBuffer, run.get(), nullptr,
                                 run->output) != 0 ||
        !run->output)
        return Named(output, "cannot open an output stream");
    if (run->output->SetCurrentDevice(output.uid) != 0)
        return Named(output, "the device is not there");
    if (const AudioStatus status = run->input->Start(); status != 0) {
        run->input->Stop(true);
        return Named(input, std::string("the input stream did not start: ") + StreamFaultText(status));
    }
    // Both stall clocks start here, so a device that never delivers its first buffer is noticed
    // too.
    run->lastInput = run->lastOutput = Clock::now();
    run->timer = runLoop_.StartTimer(kCheckSeconds, [this] { Check(); });
    // Moving the pointer leaves the Run at the same address, so the output queue's context stays
    // valid. The input callback and the timer's check reach the run through run_, which must
    // therefore be set before the run loop next runs them.
    run_ = std::move(run);
    return {};
}

void PlayAndRecord::StartPlayback()
{
    Run& run = *run_;
    run.playing = true;
    // Where the stimulus should begin in the recording: after 1,000 recorded frames and with a
    // lead-in of 3,000, at frame 4,000. Delays in the devices are not counted.
    run.stimulusStartFrame = run.RecordedFrames() + kLeadInFrames;
    const std::uint32_t bufferBytes = kOutputFramesPerBuffer * sonarith::kBytesPerFrame;
    for (std::uint32_t i = 0; i < kBuffersPerStream; ++i) {
        AudioQueueBuffer* buffer = nullptr;
        if (run.output->AllocateBuffer(bufferBytes, buffer) != 0 || !buffer)
            return FinishLater(run.outputName + ": cannot allocate the output's buffers");
        // These buffers add up to exactly the lead-in, so they are silent, and the stimulus begins
        // with the first buffer PlayBuffer refills. Filling here is free of races because the
        // output, whose callback owns nextFrame afterwards, has not started.
        run.Fill(*buffer);
        if (run.output->Enqueue(*buffer) != 0)
            return FinishLater(run.outputName + ": cannot queue the output's buffers");
    }
    if (const AudioStatus status = run.output->Start(); status != 0)
        return FinishLater(run.outputName + ": the output stream did not start: " + StreamFaultText(status));
    run.lastOutput = Clock::now();
}

void PlayAndRecord::PlayBuffer(void* context, const StreamRecord&, AudioQueue& queue, AudioQueueBuffer& buffer)
{
    auto& run = *static_cast<Run*>(context);
    // A buffer that comes back has been played. The release pairs with the acquire in
    // PlayedFrames. Past the stimulus, refilling goes on with silence, which keeps the output
    // running through the tail.
    run.playedBuffers.fetch_add(1, std::memory_order_release);
    run.Fill(buffer);
    queue.Enqueue(buffer);
}

void PlayAndRecord::RecordBuffer(void* context, const StreamRecord& record, AudioQueue& queue, AudioQueueBuffer& buffer)
{
    auto& self = *static_cast<PlayAndRecord*>(context);
    Run& run = *self.run_;
    if (run.finishing)
        return;
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer.audioData);
    // The smaller of the two counts is taken: 4,000 bytes at 4 bytes a frame with a record count
    // of 900 gives 900 frames.
    const std::size_t frames = std::min<std::size_t>(buffer.audioDataByteSize / record.mBytesPerFrame, record.frameCount);
    run.recording.insert(run.recording.end(), samples, samples + frames * kChannels);
    run.lastInput = Clock::now();
    queue.Enqueue(buffer);

    // The first buffer is already in the recording at this point, so StartPlayback includes its
    // frames in the stimulus's start.
    if (!run.playing)
        return self.StartPlayback();
    // The end is noticed when an input buffer arrives, so the tail is counted from that buffer's
    // last frame. With an empty stimulus this already holds at the second input buffer.
    if (!run.endPlayed && run.PlayedFrames() == run.stimulusFrames) {
        run.endPlayed = true;
        run.recordedAtEnd = run.RecordedFrames();
    }
    if (run.endPlayed && run.RecordedFrames() >= run.recordedAtEnd + run.tailFrames)
        self.FinishLater({});
}

void PlayAndRecord::Check()
{
    Run& run = *run_;
    if (run.finishing)
        return;
    const std::uint64_t total = run.stimulusFrames + run.tailFrames;
    // Capped at the tail's length, because the last input buffer can run past it and the progress
    // would exceed the total.
    const std::uint64_t tail = run.endPlayed ? std::min(run.RecordedFrames() - run.recordedAtEnd, run.tailFrames) : 0;
    if (run.progress)
        run.progress(double(run.PlayedFrames() + tail) / sonarith::kSampleRate, double(total) / sonarith::kSampleRate);

    const auto now = Clock::now();
    const auto stall = std::chrono::duration<double>(kStallSeconds);
    // Faults come before the stall tests, so a device that reports why it stopped is named with
    // that reason.
    if (const AudioStatus fault = run.input->DeviceFault(); fault != 0)
        return FinishLater(run.inputName + ": the input stream stopped: " + StreamFaultText(fault));
    if (const AudioStatus fault = run.output->DeviceFault(); fault != 0)
        return FinishLater(run.outputName + ": the output stream stopped: " + StreamFaultText(fault));
    // Tested before the output's stall: playback waits for the first input buffer, so a silent
    // input would otherwise be blamed on the output.
    if (now - run.lastInput > stall)
        return FinishLater(run.inputName + ": the input delivered nothing for " + std::to_string(int(kStallSeconds)) +
                           " s");
    // Only a change in the count matters here, so relaxed order is enough. Once the stimulus's end
    // has been played, an output that stalls no longer fails the run.
    if (const std::uint64_t played = run.playedBuffers.load(std::memory_order_relaxed); played != run.lastPlayedBuffers) {
        run.lastPlayedBuffers = played;
        run.lastOutput = now;
    } else if (!run.endPlayed && now - run.lastOutput > stall) {
        return FinishLater(run.outputName + ": the output played nothing for " + std::to_string(int(kStallSeconds)) +
                           " s");
    }
}

// An empty failure means success. The ending is posted because the caller may be inside the
// input's callback or the timer's tick, both of which Cancel stops.
void PlayAndRecord::FinishLater(std::string failure)
{
    Run& run = *run_;
    run.finishing = true;
    runLoop_.Post([this, token = std::weak_ptr<char>(run.token), failure = std::move(failure)]() mutable {
        if (token.expired())
            return;
        // What finished needs is moved out before Cancel destroys the run, including whatever was
        // recorded before a failure. Finished is called last, when no run is left, so it may call
        // Start again.
        PlayAndRecordOutcome outcome{std::move(run_->recording), std::move(failure), run_->stimulusStartFrame};
        Finished finished = std::move(run_->finished);
        Cancel();
        finished(std::move(outcome));
    });
}

void PlayAndRecord::Cancel()
{
    if (!run_)
        return;
    // The timer goes first because Check uses run_ without testing it. Resetting the run at the
    // end expires its token, which turns an ending still waiting in the run loop into a no-op.
    runLoop_.StopTimer(run_->timer);
    // Stopped before they go: no callback runs once Stop has returned.
    run_->output->Stop(true);
    run_->input->Stop(true);
    run_.reset();
}
