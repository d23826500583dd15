#pragma once

#include <memory>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/RunLoop.h"
#include "audio/StreamProfile.h"

struct DeviceInfo;

// The lines a stream's owner adds to the report of every start, beside those each start
// prints and logs.
struct StreamStartLines {
    bool logsDevice = false;          // "Start Sound" first, then the device bound
    bool printsEnqueue = false;       // "AudioQueueEnqueueBuffer err %d" for each buffer
    const char* startPrint = nullptr; // printed with the status of the queue's start, or none
};

// One stream on a device: startSound sets up a queue on the device and starts it; stopSound
// stops and disposes of it. The profile says what differs between the generator's output
// stream and the analysers' input streams. Main thread only.
class AudioStream {
public:
    // With the profile's callbackOnRunLoop, the callback runs on runLoop's thread.
    AudioStream(const StreamProfile& profile, AudioServices& services, RunLoop& runLoop,
                AudioQueueCallback callback, void* context, const StreamStartLines& lines = {});
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Starts on the device; with none (an empty list) the binding fails and the queue stays
    // on the device it was created on. Starting again without a stop replaces the running queue.
    void startSound(const DeviceInfo* device);
    void stopSound();

    // The running queue, or none before the first start or after a failed creation.
    StreamQueue* queue() const { return queue_.get(); }
    const StreamRecord& record() const { return record_; }
    // The status of the last start's queue creation, or else of the queue's start.
    AudioStatus startStatus() const { return startStatus_; }
    // The status of the last start's device binding (a failed one leaves the queue on the
    // device it was created on).
    AudioStatus bindStatus() const { return bindStatus_; }

private:
    const StreamProfile& profile_;
    AudioServices& services_;
    RunLoop& runLoop_;
    const AudioQueueCallback callback_;
    void* const context_;
    const StreamStartLines lines_;

    StreamRecord record_{};
    std::unique_ptr<StreamQueue> queue_;
    // Queues whose stop failed are kept, stopped, and not disposed of.
    std::vector<std::unique_ptr<StreamQueue>> undisposed_;
    AudioStatus startStatus_ = 0;
    AudioStatus bindStatus_ = 0;
};
