#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioServices.h"

// The test double of the audio services: a scripted device list, and queues that do nothing
// by themselves. A test pumps a queue by hand, which hands its oldest enqueued buffer to the
// callback on the test's thread (an input buffer filled with the scripted samples first).
struct FakeDevice {
    AudioDeviceID id = 0;
    std::optional<std::string> name; // none: reading the name fails
    DeviceUID uid;                   // none: reading the identifier fails
    std::vector<std::uint32_t> inputBuffers{};  // channels per input stream
    std::vector<std::uint32_t> outputBuffers{}; // channels per output stream
    bool hasInputVolume = false;
    // Statuses the input volume writes return, per element (1, 2); 0 when not given.
    std::map<std::uint32_t, AudioStatus> volumeStatus{};
};

class FakeAudioServices;

class FakeQueue final : public StreamQueue {
public:
    FakeQueue(FakeAudioServices& services, AudioSide side, const StreamRecord& format,
              AudioQueueCallback callback, void* context, RunLoop* runLoop);
    ~FakeQueue() override;

    AudioStatus Enqueue(AudioQueueBuffer& buffer) override;
    AudioStatus SetCurrentDevice(const DeviceUID& uid) override;
    AudioStatus GetCurrentDevice(std::string& uid) const override;
    AudioStatus AllocateBuffer(std::uint32_t capacity, AudioQueueBuffer*& buffer) override;
    AudioStatus EnableLevelMeasuring(std::uint32_t on) override;
    AudioStatus GetCurrentLevels(std::span<ChannelLevel> levels) const override;
    AudioStatus GetUnderrunCount(std::uint32_t& count) const override;
    AudioStatus Start() override;
    AudioStatus Stop(bool immediate) override;

    // Hands the oldest enqueued buffer to the callback; false when none is enqueued.
    bool Pump();

    const AudioSide side;
    const StreamRecord format;
    const AudioQueueCallback callback;
    void* const context;
    RunLoop* const runLoop;
    std::string device;
    bool metering = false;
    bool started = false;
    bool stopped = false;
    std::vector<std::unique_ptr<AudioQueueBuffer>> buffers;
    std::vector<std::unique_ptr<std::byte[]>> storage;
    std::deque<AudioQueueBuffer*> enqueued;
    // Scripted: the level reading (none: it fails) and the stop's status.
    std::optional<std::vector<ChannelLevel>> levels;
    AudioStatus stopStatus = 0;
    // Scripted: the samples an input buffer is filled with, repeated as needed.
    std::vector<std::int16_t> inputSamples{0};

private:
    FakeAudioServices& services_;
};

class FakeAudioServices final : public AudioServices {
public:
    std::vector<FakeDevice> devices;
    AudioStatus listSizeStatus = 0;
    AudioStatus listStatus = 0;
    AudioStatus newQueueStatus = 0; // scripted failure of queue creation
    std::string defaultOutput;
    std::string defaultInput;
    // Input volume written, per device and element.
    std::map<std::pair<AudioDeviceID, std::uint32_t>, float> volumes;
    std::map<AudioDeviceID, std::uint32_t> playThrough;
    // The queues alive now, oldest first, and how many were ever created.
    std::vector<FakeQueue*> queues;
    int queuesCreated = 0;

    FakeQueue* LastQueue() const { return queues.empty() ? nullptr : queues.back(); }
    const FakeDevice* Find(AudioDeviceID device) const;
    const FakeDevice* FindUID(const std::string& uid) const;

    AudioStatus GetDeviceListSize(std::uint32_t& byteSize) override;
    AudioStatus GetDeviceList(std::uint32_t& byteSize, AudioDeviceID* devices) override;
    AudioStatus GetDeviceName(AudioDeviceID device, std::uint32_t& byteSize, char* name) override;
    AudioStatus GetDeviceUID(AudioDeviceID device, DeviceUID& uid) override;
    AudioStatus GetStreamConfigurationSize(AudioDeviceID device, AudioSide side,
                                           std::uint32_t& byteSize) override;
    AudioStatus GetStreamConfiguration(AudioDeviceID device, AudioSide side,
                                       std::vector<std::uint32_t>& bufferChannels) override;
    bool HasInputVolume(AudioDeviceID device, std::uint32_t element) override;
    AudioStatus SetInputVolume(AudioDeviceID device, std::uint32_t element, float scalar) override;
    AudioStatus GetInputVolume(AudioDeviceID device, std::uint32_t element, float& scalar) override;
    AudioStatus SetPlayThrough(AudioDeviceID device, std::uint32_t channel, std::uint32_t on) override;
    AudioStatus NewOutputQueue(const StreamRecord& format, AudioQueueCallback callback,
                               void* context, RunLoop* runLoop,
                               std::unique_ptr<StreamQueue>& queue) override;
    AudioStatus NewInputQueue(const StreamRecord& format, AudioQueueCallback callback,
                              void* context, RunLoop* runLoop,
                              std::unique_ptr<StreamQueue>& queue) override;
};
