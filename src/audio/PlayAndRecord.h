#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/RunLoop.h"

struct DeviceInfo;

// How a play-and-record ended.
struct PlayAndRecordOutcome {
    // The input's frames from the capture's start: stereo 16-bit frames at 44100 Hz,
    // interleaved, left first. After a failure, what came before it.
    std::vector<std::int16_t> recording;
    // Empty when the whole stimulus and its tail were recorded; otherwise why not (a device's
    // stream stopped, the sound server went away or stopped answering).
    std::string failure;
    // The recording's frame at which the stimulus's first frame was handed to the output
    // stream: the frames the capture had delivered when the playback started, plus the
    // output's silent lead-in. A loop's latency is the stimulus's delay in the recording less
    // this; the rest of that delay is the streams' start-up, not the loop. The start is known
    // by the input's buffers, so the latency counts the frames the input stream held but had
    // not delivered then. 0 when the playback never started.
    std::uint64_t stimulusStartFrame = 0;
};

// Plays a stimulus on an output device and records an input device at the same time, for a
// measurement of the loop between them. The capture starts first; the playback starts once
// the input delivers its first buffer, so the recording holds the silence before the
// stimulus, and it ends when the tail (the time the loop takes to bring the stimulus's end
// back, and some silence after it) has been recorded past the moment the output device
// played the stimulus's last frame.
//
// Its own streams only: it changes no volume and no default device. Main thread only (the
// run loop's); progress and finished are called there.
class PlayAndRecord {
public:
    // Seconds of the stimulus and of its tail played or recorded so far, and the whole.
    using Progress = std::function<void(double doneSeconds, double totalSeconds)>;
    using Finished = std::function<void(PlayAndRecordOutcome outcome)>;

    // How long a running stream may deliver nothing before the run counts as failed: the
    // sound server waits as long for an answer.
    static constexpr double kStallSeconds = 3.0;
    // How often progress is reported and the devices checked.
    static constexpr double kCheckSeconds = 0.1;

    PlayAndRecord(AudioServices& services, RunLoop& runLoop);
    // Cancels a run that has not finished.
    ~PlayAndRecord();
    PlayAndRecord(const PlayAndRecord&) = delete;
    PlayAndRecord& operator=(const PlayAndRecord&) = delete;

    // Starts the capture on input, and then the stimulus (stereo 16-bit frames, interleaved)
    // on output, recording tailSeconds past its end. Empty when started; finished is then
    // called exactly once, unless Cancel comes first. Otherwise why it could not start
    // (nothing is left running, and neither callback is called).
    std::string Start(const DeviceInfo& output, const DeviceInfo& input, std::vector<std::int16_t> stimulus,
                      double tailSeconds, Progress progress, Finished finished);
    // Stops both streams at once and disposes of them; finished is not called.
    void Cancel();
    bool Running() const { return run_ != nullptr; }

private:
    struct Run;

    static void PlayBuffer(void* context, const StreamRecord& record, AudioQueue& queue, AudioQueueBuffer& buffer);
    static void RecordBuffer(void* context, const StreamRecord& record, AudioQueue& queue, AudioQueueBuffer& buffer);
    void StartPlayback();
    void Check();
    // Stops the streams and hands the outcome on, after the callback that decided it returned.
    void FinishLater(std::string failure);

    AudioServices& services_;
    RunLoop& runLoop_;
    std::unique_ptr<Run> run_;
};
