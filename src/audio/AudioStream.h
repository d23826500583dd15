#pragma once

#include <memory>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/RunLoop.h"
#include "audio/StreamProfile.h"

struct AudioDeviceCatalogue;
class DevicePopup;
class InputGain;

// One window's stream: startSound sets up a queue on the device the window's popup selects
// and starts it; stopSound stops and disposes of it. The profile says what differs between
// the generator's output stream and the three analysers' input streams. Main thread only.
class AudioStream {
public:
    // gain is the window's input gain and meter (analyser windows), or none.
    AudioStream(const StreamProfile& profile, AudioServices& services, RunLoop& runLoop,
                const AudioDeviceCatalogue& catalogue, const DevicePopup& popup,
                AudioQueueCallback callback, void* context, InputGain* gain = nullptr);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    void startSound();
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
    const AudioDeviceCatalogue& catalogue_;
    const DevicePopup& popup_;
    const AudioQueueCallback callback_;
    void* const context_;
    InputGain* const gain_;

    StreamRecord record_{};
    std::unique_ptr<StreamQueue> queue_;
    // Queues whose stop failed are kept, stopped, and not disposed of.
    std::vector<std::unique_ptr<StreamQueue>> undisposed_;
    RunLoop::TimerID bargraphTimer_ = 0;
    AudioStatus startStatus_ = 0;
    AudioStatus bindStatus_ = 0;
};
