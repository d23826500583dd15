/*
 * Stands in for the audio system with in-memory data that a test sets up and inspects. The
 * services object answers device queries from its device list and creates queues, each of which
 * adds itself to the services' list of live queues and removes itself when destroyed, so the
 * services must outlive their queues. Buffers come from AllocateBuffer, wait in order after
 * Enqueue, and reach the callback only when Pump is called. Scripted statuses make chosen calls
 * fail.
 */
#include "support/FakeAudioServices.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioStatusCodes.h"

// The device is the default for this side at construction; changing the default later does not
// move an existing queue.
FakeQueue::FakeQueue(FakeAudioServices& services, AudioSide side, const StreamRecord& format,
                     AudioQueueCallback callback, void* context, RunLoop* runLoop)
    : side(side), format(format), callback(callback), context(context), runLoop(runLoop),
      device(side == AudioSide::Output ? services.defaultOutput : services.defaultInput),
      services_(services)
{
    services_.queues.push_back(this);
    ++services_.queuesCreated;
}

FakeQueue::~FakeQueue()
{
    // The list holds plain pointers, so without this LastQueue could return a destroyed queue.
    std::erase(services_.queues, this);
}

AudioStatus FakeQueue::Enqueue(AudioQueueBuffer& buffer)
{
    // Buffers are matched by address, so one from another queue is refused. A buffer already
    // waiting is accepted again and would be pumped twice.
    const bool ours = std::any_of(buffers.begin(), buffers.end(),
                                  [&](const auto& owned) { return owned.get() == &buffer; });
    if (!ours)
        return kAudioQueueInvalidBuffer;
    enqueued.push_back(&buffer);
    return kAudioNoError;
}

AudioStatus FakeQueue::SetCurrentDevice(const DeviceUID& uid)
{
    if (!uid)
        return kAudioParameterError;
    // An unknown identifier leaves the current device unchanged.
    if (!services_.FindUID(*uid))
        return kAudioQueueInvalidDevice;
    device = *uid;
    return kAudioNoError;
}

AudioStatus FakeQueue::GetCurrentDevice(std::string& uid) const
{
    uid = device;
    return kAudioNoError;
}

AudioStatus FakeQueue::AllocateBuffer(std::uint32_t capacity, AudioQueueBuffer*& buffer)
{
    // Both vectors hold owning pointers, so growing them does not move the buffers or their data.
    // Addresses handed out stay valid until the queue is destroyed.
    storage.push_back(std::make_unique<std::byte[]>(capacity));
    buffers.push_back(std::make_unique<AudioQueueBuffer>());
    buffer = buffers.back().get();
    buffer->audioData = storage.back().get();
    buffer->audioDataBytesCapacity = capacity;
    return kAudioNoError;
}

AudioStatus FakeQueue::EnableLevelMeasuring(std::uint32_t on)
{
    metering = on != 0;
    return kAudioNoError;
}

AudioStatus FakeQueue::GetCurrentLevels(std::span<ChannelLevel> out) const
{
    if (!metering || !levels)
        return kAudioQueueNoLevels;
    // Copies the shorter of the two lengths: with two scripted levels and room for one, only the
    // first is written.
    std::copy_n(levels->begin(), std::min(levels->size(), out.size()), out.begin());
    return kAudioNoError;
}

AudioStatus FakeQueue::GetUnderrunCount(std::uint32_t& count) const
{
    count = 0;
    return kAudioNoError;
}

AudioStatus FakeQueue::Start()
{
    started = true;
    stopped = false;
    return kAudioNoError;
}

// The stop is recorded even when the scripted status is a failure, and waiting buffers stay
// enqueued.
AudioStatus FakeQueue::Stop(bool)
{
    stopped = true;
    return stopStatus;
}

// Does not look at started or stopped, so a test can deliver a buffer in either state.
bool FakeQueue::Pump()
{
    if (enqueued.empty())
        return false;
    AudioQueueBuffer* buffer = enqueued.front();
    // Removed before the callback runs, so the callback can enqueue the same buffer again and it
    // joins the back.
    enqueued.pop_front();
    if (side == AudioSide::Input) {
        // Rounds down to whole samples: a capacity of 5 bytes gives 2 samples and a reported size
        // of 4.
        const std::size_t samples = buffer->audioDataBytesCapacity / sizeof(std::int16_t);
        auto* data = reinterpret_cast<std::int16_t*>(buffer->audioData);
        for (std::size_t i = 0; i < samples; ++i)
            data[i] = inputSamples[i % inputSamples.size()];
        buffer->audioDataByteSize = std::uint32_t(samples * sizeof(std::int16_t));
    }
    callback(context, format, *this, *buffer);
    return true;
}

// The result points into the device list, so adding or removing devices can invalidate it.
const FakeDevice* FakeAudioServices::Find(AudioDeviceID device) const
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const FakeDevice& d) { return d.id == device; });
    return found == devices.end() ? nullptr : &*found;
}

const FakeDevice* FakeAudioServices::FindUID(const std::string& uid) const
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const FakeDevice& d) { return d.uid == uid; });
    return found == devices.end() ? nullptr : &*found;
}

AudioStatus FakeAudioServices::GetDeviceListSize(std::uint32_t& byteSize)
{
    byteSize = std::uint32_t(devices.size() * sizeof(AudioDeviceID));
    // The size is filled in even when the scripted status is a failure.
    return listSizeStatus;
}

AudioStatus FakeAudioServices::GetDeviceList(std::uint32_t& byteSize, AudioDeviceID* out)
{
    if (listStatus != 0)
        return listStatus;
    // byteSize is the room on entry and the amount written on return. With three devices and room
    // for two, the first two are copied and no error is reported.
    const std::size_t count = std::min<std::size_t>(devices.size(), byteSize / sizeof(AudioDeviceID));
    for (std::size_t i = 0; i < count; ++i)
        out[i] = devices[i].id;
    byteSize = std::uint32_t(count * sizeof(AudioDeviceID));
    return kAudioNoError;
}

AudioStatus FakeAudioServices::GetDeviceName(AudioDeviceID device, std::uint32_t& byteSize,
                                             char* name)
{
    const FakeDevice* found = Find(device);
    if (!found)
        return kAudioBadDevice;
    if (!found->name)
        return kAudioUnknownProperty;
    // A long name is cut to fit and no terminator is added: "Speaker" with room for 4 gives "Spea"
    // and a size of 4.
    byteSize = std::uint32_t(std::min<std::size_t>(byteSize, found->name->size()));
    std::memcpy(name, found->name->data(), byteSize);
    return kAudioNoError;
}

AudioStatus FakeAudioServices::GetDeviceUID(AudioDeviceID device, DeviceUID& uid)
{
    const FakeDevice* found = Find(device);
    if (!found)
        return kAudioBadDevice;
    if (!found->uid)
        return kAudioUnknownProperty;
    uid = found->uid;
    return kAudioNoError;
}

AudioStatus FakeAudioServices::GetStreamConfigurationSize(AudioDeviceID device, AudioSide side,
                                                          std::uint32_t& byteSize)
{
    std::vector<std::uint32_t> channels;
    const AudioStatus status = GetStreamConfiguration(device, side, channels);
    // Two streams give (1 + 4 * 2) * 4 = 36 bytes. An unknown device leaves the list empty, giving
    // 4 bytes along with the error.
    byteSize = std::uint32_t((1 + 4 * channels.size()) * sizeof(std::uint32_t));
    return status;
}

AudioStatus FakeAudioServices::GetStreamConfiguration(AudioDeviceID device, AudioSide side,
                                                      std::vector<std::uint32_t>& bufferChannels)
{
    const FakeDevice* found = Find(device);
    if (!found)
        return kAudioBadDevice;
    bufferChannels = side == AudioSide::Output ? found->outputBuffers : found->inputBuffers;
    return kAudioNoError;
}

bool FakeAudioServices::HasInputVolume(AudioDeviceID device, std::uint32_t)
{
    const FakeDevice* found = Find(device);
    return found && found->hasInputVolume;
}

AudioStatus FakeAudioServices::SetInputVolume(AudioDeviceID device, std::uint32_t element,
                                              float scalar)
{
    const FakeDevice* found = Find(device);
    if (!found)
        return kAudioBadDevice;
    // Any scripted entry, even one holding 0, returns here before the volume is recorded.
    if (const auto scripted = found->volumeStatus.find(element); scripted != found->volumeStatus.end())
        return scripted->second;
    volumes[{device, element}] = scalar;
    return kAudioNoError;
}

AudioStatus FakeAudioServices::GetInputVolume(AudioDeviceID device, std::uint32_t element,
                                              float& scalar)
{
    // Only volumes written earlier can be read back, so an unknown device gets the same error as
    // an unwritten element.
    const auto found = volumes.find({device, element});
    if (found == volumes.end())
        return kAudioUnknownProperty;
    scalar = found->second;
    return kAudioNoError;
}

AudioStatus FakeAudioServices::SetPlayThrough(AudioDeviceID device, std::uint32_t, std::uint32_t on)
{
    if (!Find(device))
        return kAudioBadDevice;
    // One value is kept per device, so the last write wins whatever the channel.
    playThrough[device] = on;
    return kAudioNoError;
}

AudioStatus FakeAudioServices::NewOutputQueue(const StreamRecord& format, AudioQueueCallback callback,
                                              void* context, RunLoop* runLoop,
                                              std::unique_ptr<StreamQueue>& queue)
{
    // A scripted failure leaves the caller's pointer and the creation count untouched.
    if (newQueueStatus != 0)
        return newQueueStatus;
    queue = std::make_unique<FakeQueue>(*this, AudioSide::Output, format, callback, context, runLoop);
    return kAudioNoError;
}

AudioStatus FakeAudioServices::NewInputQueue(const StreamRecord& format, AudioQueueCallback callback,
                                             void* context, RunLoop* runLoop,
                                             std::unique_ptr<StreamQueue>& queue)
{
    if (newQueueStatus != 0)
        return newQueueStatus;
    // The caller owns the queue; the services keep only the plain pointer added by its
    // constructor.
    queue = std::make_unique<FakeQueue>(*this, AudioSide::Input, format, callback, context, runLoop);
    return kAudioNoError;
}
