#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioServices.h"

class DevicePopup;
struct StreamProfile;

// A window's table of the machine's audio devices, in the order the services list them.
// Built once by GetSoundDevices; the index tables turn a popup position into a device.
struct AudioDeviceCatalogue {
    static constexpr int kMaxDevices = 20;

    std::int32_t deviceCount = 0;
    std::array<std::string, kMaxDevices> name;
    std::array<AudioDeviceID, kMaxDevices> deviceID{};
    std::array<DeviceUID, kMaxDevices> uid;
    std::array<std::int32_t, kMaxDevices> inputChannels{};
    std::array<std::int32_t, kMaxDevices> outputChannels{};
    std::array<std::int32_t, kMaxDevices> inputIndex{};
    std::array<std::int32_t, kMaxDevices> outputIndex{};
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
};

// The name given to a device whose name cannot be read.
inline constexpr const char* kUnknownDeviceName = "Unknown device";

// Builds the window's catalogue from the services, logging each device as it goes. Only the
// generator window (output profile) keeps the output side. Devices beyond the first 20 are
// left out, with a line in the log.
void GetSoundDevices(AudioServices& services, const StreamProfile& profile,
                     AudioDeviceCatalogue& catalogue);

// The unique identifiers of the devices with channels on the side, in list order: those the
// services list now, read without a line in the log so they may be asked often, and those of
// the catalogue (its popup's devices).
std::vector<DeviceUID> ListedDeviceUIDs(AudioServices& services, AudioSide side);
std::vector<DeviceUID> CatalogueDeviceUIDs(const AudioDeviceCatalogue& catalogue, AudioSide side);

// Fills the popup with the names of the devices that have channels on the profile's side.
void SetSoundDevices(const AudioDeviceCatalogue& catalogue, const StreamProfile& profile,
                     DevicePopup& popup);

// The catalogue position that popup position popupIndex designates on the given side. A
// position that names no item (-1, or beyond the list) designates the first listed device;
// nothing when the side lists no device.
std::optional<int> SelectedCataloguePosition(const AudioDeviceCatalogue& catalogue,
                                             AudioSide side, int popupIndex);

// The popup position of the device of this side whose unique identifier, or else whose name,
// is wanted; nothing when no device of the side has it.
std::optional<int> FindPopupItem(const AudioDeviceCatalogue& catalogue, AudioSide side,
                                 const std::string& wanted);
