/*
 * Answers the device and queue calls from two sources: the sound server's devices and a built-in
 * loopback, either of which the mode can leave out. Listing the devices gives each server device a
 * number and stores its description under it; the calls that take a number look it up there, so a
 * number means nothing before a listing has produced it. Queues work by UID instead: a new queue
 * gets a default device and its transport, and Route finds the transport for a chosen UID. The
 * tables here have no lock, so the calls that use them must not overlap.
 */
#include "audio/SystemAudioServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "audio/AudioStatusCodes.h"

namespace {

constexpr std::uint32_t kDeviceIDBytes = sizeof(AudioDeviceID);
constexpr const char* kPlayThroughModule = "module-loopback";

// A module argument value in double quotes. Device names never hold quotes, backslashes or
// control characters; one that does is refused rather than let it add arguments of its own.
bool QuoteModuleValue(const std::string& value, std::string& quoted)
{
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would be
    // negative and be refused as control characters. A name such as mic one becomes "mic one" with
    // its quotes, while a refused one leaves quoted untouched.
    for (const char c : value) {
        if (c == '"' || c == '\'' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    quoted = '"' + value + '"';
    return true;
}

} // namespace

SystemAudioServices::SystemAudioServices(AudioMode mode, std::string serverAddress) : mode_(mode)
{
    // A mode other than Server and Loopback gets both halves. In Loopback mode the constructor
    // returns early, so server_, serverTransport_ and connector_ stay null, which the other
    // methods test for.
    if (mode_ != AudioMode::Server)
        loopback_ = std::make_unique<LoopbackDevice>();
    if (mode_ == AudioMode::Loopback)
        return;
    server_ = std::make_unique<PulseServer>(std::move(serverAddress));
    serverTransport_ = std::make_unique<PulseTransport>(*server_);
    // Comes last because it takes the server by reference and starts trying to connect at once
    // from its own thread; it also needs to know whether loopback_ was made.
    connector_ = std::make_unique<ServerConnector>(*server_, loopback_ != nullptr, watchers_);
}

// server_ needs no null test here: a module is recorded only for a server device, and those are
// listed only when there is a server.
SystemAudioServices::~SystemAudioServices()
{
    // A play-through left behind would go on playing the input after the end: the server is
    // waited for, as long as it may take to answer.
    for (const auto& [device, module] : playThroughModules_)
        server_->UnloadModule(module, PulseServer::kAnswerTimeout);
}

// Can block until the first connection attempt has its answer; after that it reports the current
// state. Without a connector it is false at once.
bool SystemAudioServices::ServerReachable()
{
    return connector_ && connector_->Reachable();
}

// Lets a caller find out, without waiting, whether a listing would have to wait for the first
// connection attempt. With the loopback alone there is nothing to wait for.
bool SystemAudioServices::DevicesKnown() const
{
    return !connector_ || connector_->Answered();
}

DeviceWatchID SystemAudioServices::WatchDevices(RunLoop& runLoop, std::function<void()> changed)
{
    return watchers_.Add(runLoop, std::move(changed));
}

void SystemAudioServices::UnwatchDevices(DeviceWatchID watch)
{
    watchers_.Remove(watch);
}

std::vector<AudioDeviceID> SystemAudioServices::ListDevices()
{
    std::vector<AudioDeviceID> list;
    std::vector<PulseDevice> devices;
    if (ServerReachable() && server_->ListDevices(devices) == kAudioNoError) {
        for (PulseDevice& device : devices) {
            // A device is recognised by direction and name, so it keeps its number through later
            // listings, even if it was gone in between. The counter moves on only when the number
            // was used, and steps over the loopback's own number.
            auto [entry, added] = identifiers_.try_emplace({device.sink, device.name}, nextIdentifier_);
            if (added && ++nextIdentifier_ == LoopbackDevice::kDeviceID)
                ++nextIdentifier_;
            list.push_back(entry->second);
            // Refreshes the stored details on each listing. Devices that have gone are not
            // removed, so their old numbers still resolve here.
            serverDevices_[entry->second] = std::move(device);
        }
    }
    if (loopback_)
        list.push_back(LoopbackDevice::kDeviceID);
    return list;
}

const PulseDevice* SystemAudioServices::ServerDevice(AudioDeviceID device) const
{
    const auto found = serverDevices_.find(device);
    return found == serverDevices_.end() ? nullptr : &found->second;
}

bool SystemAudioServices::IsLoopback(AudioDeviceID device) const
{
    return loopback_ && device == LoopbackDevice::kDeviceID;
}

AudioStatus SystemAudioServices::GetDeviceListSize(std::uint32_t& byteSize)
{
    byteSize = std::uint32_t(ListDevices().size() * kDeviceIDBytes);
    return kAudioNoError;
}

AudioStatus SystemAudioServices::GetDeviceList(std::uint32_t& byteSize, AudioDeviceID* devices)
{
    if (!devices)
        return kAudioParameterError;
    std::vector<AudioDeviceID> list = ListDevices();
    // The caller's size in whole entries. With five devices listed, the loopback last, and room
    // for three, the entries at 2 and 3 are erased and those at 0, 1 and 4 are returned.
    const std::size_t room = byteSize / kDeviceIDBytes;
    // Server devices that appeared since the caller asked for the size are left out, not the
    // loopback: it stays listed, last.
    if (list.size() > room && loopback_ && room > 0)
        list.erase(list.begin() + std::ptrdiff_t(room - 1), list.end() - 1);
    const std::size_t count = std::min(list.size(), room);
    std::copy_n(list.begin(), count, devices);
    byteSize = std::uint32_t(count * kDeviceIDBytes);
    return kAudioNoError;
}

AudioStatus SystemAudioServices::GetDeviceName(AudioDeviceID device, std::uint32_t& byteSize,
                                               char* name)
{
    std::string_view text;
    if (IsLoopback(device))
        text = LoopbackDevice::kName;
    else if (const PulseDevice* serverDevice = ServerDevice(device))
        text = serverDevice->description;
    else
        return kAudioBadDevice;
    if (text.empty())
        return kAudioUnknownProperty;
    if (!name)
        return kAudioParameterError;
    // On entry byteSize is the room in name, on return the bytes written. A longer name is cut to
    // fit, and no terminating zero is added, so the caller must go by the returned size.
    byteSize = std::uint32_t(std::min<std::size_t>(byteSize, text.size()));
    std::memcpy(name, text.data(), byteSize);
    return kAudioNoError;
}

// The UID of a server device is the server's own name for it, the same string Route later passes
// to FindDevice. Unlike the number, it does not depend on this object's tables.
AudioStatus SystemAudioServices::GetDeviceUID(AudioDeviceID device, DeviceUID& uid)
{
    if (IsLoopback(device))
        uid = LoopbackDevice::kUID;
    else if (const PulseDevice* serverDevice = ServerDevice(device))
        uid = serverDevice->name;
    else
        return kAudioBadDevice;
    return kAudioNoError;
}

AudioStatus SystemAudioServices::GetStreamConfigurationSize(AudioDeviceID device, AudioSide side,
                                                            std::uint32_t& byteSize)
{
    std::vector<std::uint32_t> channels;
    // The size is set even when this fails: the list is then empty and the size is the count
    // alone, 4 bytes. One buffer gives 4 + 16 = 20.
    const AudioStatus status = GetStreamConfiguration(device, side, channels);
    // The size of the platform's buffer list: a count, then one record per buffer.
    byteSize = std::uint32_t(sizeof(std::uint32_t) + channels.size() * 4 * sizeof(std::uint32_t));
    return status;
}

AudioStatus SystemAudioServices::GetStreamConfiguration(AudioDeviceID device, AudioSide side,
                                                        std::vector<std::uint32_t>& bufferChannels)
{
    bufferChannels.clear();
    if (IsLoopback(device)) {
        bufferChannels.push_back(LoopbackDevice::kChannels);
        return kAudioNoError;
    }
    const PulseDevice* serverDevice = ServerDevice(device);
    if (!serverDevice)
        return kAudioBadDevice;
    // A server device is either a sink or a source, so asking for its other side is an unknown
    // property rather than a bad device. The loopback answers for both sides.
    if (serverDevice->sink != (side == AudioSide::Output))
        return kAudioUnknownProperty;
    bufferChannels.push_back(serverDevice->channels);
    return kAudioNoError;
}

bool SystemAudioServices::HasInputVolume(AudioDeviceID device, std::uint32_t element)
{
    const PulseDevice* serverDevice = ServerDevice(device);
    // Elements are channels counted from 1; element 0, the device as a whole, has no volume here.
    return serverDevice && !serverDevice->sink && element >= 1 && element <= serverDevice->channels;
}

AudioStatus SystemAudioServices::SetInputVolume(AudioDeviceID device, std::uint32_t element,
                                                float scalar)
{
    const PulseDevice* serverDevice = ServerDevice(device);
    // The loopback has no entry in serverDevices_, so it must be tested before the null check
    // below, which would report it as a bad device.
    if (IsLoopback(device) || (serverDevice && serverDevice->sink))
        return kAudioUnknownProperty;
    if (!serverDevice)
        return kAudioBadDevice;
    // NaN has to be stopped here, as clamp would let it through to lround, whose result for it is
    // unspecified.
    if (std::isnan(scalar) || element == 0)
        return kAudioParameterError;
    pa_cvolume volume;
    // The server takes the volumes of all channels together, so the current set is read first and
    // one value replaced; the other channels keep theirs.
    AudioStatus status = server_->GetSourceVolume(serverDevice->name, volume);
    if (status != kAudioNoError)
        return status;
    if (element > volume.channels)
        return kAudioParameterError;
    // Scales 0 to 1 onto the server's range: 0.5 becomes 32768 of 65536, and 1.5 is clamped to 1.
    // No amplification can be set this way.
    volume.values[element - 1] =
        pa_volume_t(std::lround(double(std::clamp(scalar, 0.0f, 1.0f)) * PA_VOLUME_NORM));
    return server_->SetSourceVolume(serverDevice->name, volume);
}

AudioStatus SystemAudioServices::GetInputVolume(AudioDeviceID device, std::uint32_t element,
                                                float& scalar)
{
    const PulseDevice* serverDevice = ServerDevice(device);
    if (IsLoopback(device) || (serverDevice && serverDevice->sink))
        return kAudioUnknownProperty;
    if (!serverDevice)
        return kAudioBadDevice;
    pa_cvolume volume;
    const AudioStatus status = server_->GetSourceVolume(serverDevice->name, volume);
    if (status != kAudioNoError)
        return status;
    if (element == 0 || element > volume.channels)
        return kAudioParameterError;
    // Not clamped: a source that another client amplified above the normal volume reads as more
    // than 1.
    scalar = float(double(volume.values[element - 1]) / PA_VOLUME_NORM);
    return kAudioNoError;
}

// The channel argument is ignored, so switching any one channel off ends the play-through for all
// of them.
AudioStatus SystemAudioServices::SetPlayThrough(AudioDeviceID device, std::uint32_t,
                                                std::uint32_t on)
{
    const PulseDevice* serverDevice = ServerDevice(device);
    if (IsLoopback(device) || (serverDevice && serverDevice->sink))
        return kAudioUnknownProperty;
    if (!serverDevice)
        return kAudioBadDevice;
    // One module carries every channel: the calls for the other channels find it in place.
    const auto loaded = playThroughModules_.find(device);
    if (on == 0) {
        if (loaded == playThroughModules_.end())
            return kAudioNoError;
        const AudioStatus status = server_->UnloadModule(loaded->second);
        // Forgotten whatever the unloading returned, so that the next switch-on loads a new module
        // instead of finding this one.
        playThroughModules_.erase(loaded);
        return status;
    }
    if (loaded != playThroughModules_.end())
        return kAudioNoError;
    std::string source;
    if (!QuoteModuleValue(serverDevice->name, source))
        return kAudioParameterError;
    PulseServer::ModuleHandle module = 0;
    const AudioStatus status = server_->LoadModule(kPlayThroughModule, "source=" + source, module);
    if (status == kAudioNoError)
        playThroughModules_[device] = module;
    return status;
}

// Finds the transport for a UID, setting transport only on success. The loopback is matched first,
// so it works without a server and without waiting for one.
AudioStatus SystemAudioServices::Route(AudioSide side, const std::string& uid,
                                       QueueTransport*& transport)
{
    if (loopback_ && uid == LoopbackDevice::kUID) {
        transport = loopback_.get();
        return kAudioNoError;
    }
    if (!ServerReachable())
        return server_ ? server_->LossStatus() : kAudioBadDevice;
    PulseDevice device;
    // Only the existence of a device with that name on that side matters; the details found are
    // not used.
    const AudioStatus status = server_->FindDevice(side == AudioSide::Output, uid, device);
    if (status != kAudioNoError)
        return status;
    transport = serverTransport_.get();
    return kAudioNoError;
}

AudioStatus SystemAudioServices::NewQueue(AudioSide side, const StreamRecord& format,
                                          AudioQueueCallback callback, void* context,
                                          RunLoop* runLoop, std::unique_ptr<StreamQueue>& queue)
{
    // Cleared first, so a caller never keeps an older queue after a failure.
    queue.reset();
    if (!callback)
        return kAudioParameterError;
    if (const AudioStatus status = CheckStreamFormat(format); status != kAudioNoError)
        return status;
    std::string uid;
    QueueTransport* transport = nullptr;
    // The loopback steps in both when the server is away and when it is connected but yields no
    // default device for this side. The choice is made once, here; the server coming back later
    // does not change it in this method.
    if (ServerReachable() &&
        server_->DefaultDeviceName(side == AudioSide::Output, uid) == kAudioNoError) {
        transport = serverTransport_.get();
    } else if (loopback_) {
        uid = LoopbackDevice::kUID;
        transport = loopback_.get();
    } else {
        return kAudioServerNotRunning;
    }
    QueueRouter& router = *this;
    queue = std::make_unique<BufferQueue>(side, format, callback, context, runLoop, router,
                                          std::move(uid), transport);
    return kAudioNoError;
}

AudioStatus SystemAudioServices::NewOutputQueue(const StreamRecord& format,
                                                AudioQueueCallback callback, void* context,
                                                RunLoop* runLoop, std::unique_ptr<StreamQueue>& queue)
{
    return NewQueue(AudioSide::Output, format, callback, context, runLoop, queue);
}

AudioStatus SystemAudioServices::NewInputQueue(const StreamRecord& format,
                                               AudioQueueCallback callback, void* context,
                                               RunLoop* runLoop, std::unique_ptr<StreamQueue>& queue)
{
    return NewQueue(AudioSide::Input, format, callback, context, runLoop, queue);
}
