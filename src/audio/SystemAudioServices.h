#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/BufferQueue.h"
#include "audio/DeviceWatchers.h"
#include "audio/LoopbackDevice.h"
#include "audio/PulseServer.h"
#include "audio/PulseTransport.h"
#include "audio/ServerConnector.h"

// Which devices the services offer: the sound server's and the loopback (auto), only the
// server's, or only the loopback.
enum class AudioMode { Auto, Server, Loopback };

// The audio services of a running system: the sound server's sinks (output devices) and
// sources (input devices, monitors included), then the built-in loopback device. The server
// is connected to, and found again after a loss, by a ServerConnector in the background.
class SystemAudioServices final : public AudioServices, private QueueRouter {
public:
    // serverAddress as PulseServer takes it; empty for the client library's default.
    explicit SystemAudioServices(AudioMode mode, std::string serverAddress = {});
    ~SystemAudioServices() override;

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
    bool DevicesKnown() const override;
    DeviceWatchID WatchDevices(RunLoop& runLoop, std::function<void()> changed) override;
    void UnwatchDevices(DeviceWatchID watch) override;

private:
    AudioStatus Route(AudioSide side, const std::string& uid, QueueTransport*& transport) override;
    AudioStatus NewQueue(AudioSide side, const StreamRecord& format, AudioQueueCallback callback,
                         void* context, RunLoop* runLoop, std::unique_ptr<StreamQueue>& queue);
    // Whether the server is connected, once its first answer is known.
    bool ServerReachable();
    // The current list: the server's devices, then the loopback.
    std::vector<AudioDeviceID> ListDevices();
    const PulseDevice* ServerDevice(AudioDeviceID device) const;
    bool IsLoopback(AudioDeviceID device) const;

    const AudioMode mode_;
    std::unique_ptr<PulseServer> server_;
    std::unique_ptr<PulseTransport> serverTransport_;
    std::unique_ptr<LoopbackDevice> loopback_;
    DeviceWatchers watchers_;
    std::unique_ptr<ServerConnector> connector_; // after what it uses: stops first

    // Identifiers are given out once per sink or source name and kept, so a device keeps
    // its identifier when the server restarts.
    std::map<std::pair<bool, std::string>, AudioDeviceID> identifiers_;
    std::map<AudioDeviceID, PulseDevice> serverDevices_;
    AudioDeviceID nextIdentifier_ = 1;
    std::map<AudioDeviceID, PulseServer::ModuleHandle> playThroughModules_;
};
