#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/AudioServices.h"

// One of the machine's audio devices as the services list it.
struct DeviceInfo {
    std::string name;
    AudioDeviceID deviceID = kAudioDeviceUnknown;
    DeviceUID uid;
    // The channels of the device's first stream on each side; 0 when it has none there.
    std::int32_t inputChannels = 0;
    std::int32_t outputChannels = 0;

    std::int32_t channels(AudioSide side) const
    {
        return side == AudioSide::Output ? outputChannels : inputChannels;
    }
};

// The most devices a list holds.
inline constexpr int kMaxListedDevices = 20;

// The name given to a device whose name cannot be read.
inline constexpr const char* kUnknownDeviceName = "Unknown device";

// How much of its reading a device list writes to the log: every device's name, identifier
// and channels, and with kWithIdentifierStatus also the status of each identifier's read.
enum class DeviceListTrace { kPlain, kWithIdentifierStatus };

// The machine's devices in the order the services list them, logging each as it is read.
// Devices beyond the first 20 are left out, with a line in the log; a list that cannot be
// read is empty.
std::vector<DeviceInfo> ListDevices(AudioServices& services, DeviceListTrace trace = DeviceListTrace::kPlain);

// The devices of the list that have channels on the side, in list order.
std::vector<DeviceInfo> DevicesOnSide(std::span<const DeviceInfo> devices, AudioSide side);

// The position in devices of the one whose unique identifier, or else whose name, is wanted;
// nothing when none has it.
std::optional<std::size_t> FindDevice(std::span<const DeviceInfo> devices, const std::string& wanted);

// The unique identifiers of the devices with channels on the side, in list order, as the
// services list them now: read without a line in the log, so they may be asked often.
std::vector<DeviceUID> ListedDeviceUIDs(AudioServices& services, AudioSide side);
