#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/AudioTypes.h"

class RunLoop;

// A device's identifier for the device-property operations.
using AudioDeviceID = std::uint32_t;
inline constexpr AudioDeviceID kAudioDeviceUnknown = 0;

// A device's persistent unique identifier, which binds a queue; none when it could not be read.
using DeviceUID = std::optional<std::string>;

// One watch of the device list (AudioServices::WatchDevices); 0 is none.
using DeviceWatchID = std::uint64_t;

enum class AudioSide { Input, Output };

// One channel's level over the most recent buffer: linear amplitudes, 0 … 1 (1 is full scale).
struct ChannelLevel {
    float averagePower = 0; // root mean square
    float peakPower = 0;    // largest magnitude
};

// A queue of the audio services: hands every free output buffer, or every filled input
// buffer, to its callback, which gives it back with Enqueue. All operations but Enqueue are
// made on the thread that created the queue; Enqueue is made by the callback, or by the
// creating thread before Start. Destroying the queue disposes of it and its buffers at once.
class StreamQueue : public AudioQueue {
public:
    // Binds the queue to a device of its side. On failure the queue keeps its device.
    virtual AudioStatus SetCurrentDevice(const DeviceUID& uid) = 0;
    virtual AudioStatus GetCurrentDevice(std::string& uid) const = 0;
    // A buffer of capacity bytes that lives as long as the queue. Not while running.
    virtual AudioStatus AllocateBuffer(std::uint32_t capacity, AudioQueueBuffer*& buffer) = 0;
    virtual AudioStatus EnableLevelMeasuring(std::uint32_t on) = 0;
    // Fills one entry per channel of the stream, as far as levels has room.
    virtual AudioStatus GetCurrentLevels(std::span<ChannelLevel> levels) const = 0;
    // Gaps in the output the device reported, or input frames dropped, since creation.
    virtual AudioStatus GetUnderrunCount(std::uint32_t& count) const = 0;
    virtual AudioStatus Start() = 0;
    // Stops at once; no callback runs after it returns, whatever the status says.
    virtual AudioStatus Stop(bool immediate) = 0;
    // 0 while the running queue's device delivers; once it stopped delivering (the sound
    // server went away or stopped answering, the device vanished), the status it stopped with,
    // until the next Start.
    virtual AudioStatus DeviceFault() const { return 0; }
    // Output: the frames given since the last Start that the device has played, as its server
    // last confirmed; never more than the queue handed on. Input, or none confirmed: 0.
    virtual std::uint64_t DevicePlayedFrames() const { return 0; }
};

// The audio services: the machine's devices and their properties, and queues on them.
// Every operation returns 0 for success or one of the statuses of AudioStatusCodes.h. The
// operations are made from one thread, the main thread; every queue is destroyed before the
// services that made it.
class AudioServices {
public:
    virtual ~AudioServices() = default;

    // The byte size of the device list (four bytes per device).
    virtual AudioStatus GetDeviceListSize(std::uint32_t& byteSize) = 0;
    // Up to byteSize / 4 identifiers; byteSize becomes the bytes written.
    virtual AudioStatus GetDeviceList(std::uint32_t& byteSize, AudioDeviceID* devices) = 0;
    // At most byteSize bytes of the name, not terminated; byteSize becomes the bytes written.
    virtual AudioStatus GetDeviceName(AudioDeviceID device, std::uint32_t& byteSize,
                                      char* name) = 0;
    virtual AudioStatus GetDeviceUID(AudioDeviceID device, DeviceUID& uid) = 0;
    // A failing size query means the device has no stream on that side.
    virtual AudioStatus GetStreamConfigurationSize(AudioDeviceID device, AudioSide side,
                                                   std::uint32_t& byteSize) = 0;
    // The channel count of each of the side's buffers (streams), in order.
    virtual AudioStatus GetStreamConfiguration(AudioDeviceID device, AudioSide side,
                                               std::vector<std::uint32_t>& bufferChannels) = 0;

    // Input volume of one channel: element 1 is the first channel. Scalar 0 … 1.
    virtual bool HasInputVolume(AudioDeviceID device, std::uint32_t element) = 0;
    virtual AudioStatus SetInputVolume(AudioDeviceID device, std::uint32_t element,
                                       float scalar) = 0;
    virtual AudioStatus GetInputVolume(AudioDeviceID device, std::uint32_t element,
                                       float& scalar) = 0;
    // Play-through of the device's input to the default output, on (1) or off (0).
    virtual AudioStatus SetPlayThrough(AudioDeviceID device, std::uint32_t channel,
                                       std::uint32_t on) = 0;

    // A queue in the given format on the default device of its side. With a run loop the
    // callback runs on that run loop's thread; without one, on a thread of the queue's own.
    virtual AudioStatus NewOutputQueue(const StreamRecord& format, AudioQueueCallback callback,
                                       void* context, RunLoop* runLoop,
                                       std::unique_ptr<StreamQueue>& queue) = 0;
    virtual AudioStatus NewInputQueue(const StreamRecord& format, AudioQueueCallback callback,
                                      void* context, RunLoop* runLoop,
                                      std::unique_ptr<StreamQueue>& queue) = 0;

    // False while the services do not know their devices yet: the sound server has not
    // answered the first connection attempt. A question asked meanwhile waits for that answer
    // (up to a few seconds), so a caller asks only once a watch tells it the devices are known.
    virtual bool DevicesKnown() const { return true; }
    // Calls changed on runLoop's thread each time the device list may have changed: the sound
    // server answered for the first time, was lost, or was found again. Until UnwatchDevices,
    // after which no call of it runs; both on runLoop's thread.
    virtual DeviceWatchID WatchDevices(RunLoop& /*runLoop*/, std::function<void()> /*changed*/) { return 0; }
    virtual void UnwatchDevices(DeviceWatchID /*watch*/) {}
};
