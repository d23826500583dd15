/*
 * Turns the services' device list into a fixed-size catalogue and translates between popup items
 * and catalogue positions. GetSoundDevices fills arrays by list position and, for each side, an
 * index table of the positions that have channels. SetSoundDevices adds names in that same order,
 * so popup item n is entry n of the side's index table. SelectedCataloguePosition follows the
 * table from item to position, and FindPopupItem searches it for the item. ListedDeviceUIDs asks
 * the services afresh, leaving the catalogue alone.
 */
#include "audio/AudioDeviceCatalogue.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/Log.h"
#include "audio/DevicePopup.h"
#include "audio/StreamProfile.h"

namespace {

constexpr std::uint32_t kNameLimit = 1000;

std::int32_t ToCount(std::uint32_t value)
{
    // Caps the value so that it cannot turn negative: 4294967295 becomes 2147483647.
    return std::int32_t(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::string ReadName(AudioServices& services, AudioDeviceID device)
{
    std::array<char, kNameLimit + 1> text{};
    std::uint32_t size = kNameLimit;
    if (services.GetDeviceName(device, size, text.data()) != 0)
        return kUnknownDeviceName;
    // The name comes without a terminator, so its length is the size written back, capped to stay
    // inside the array.
    return std::string(text.data(), std::min(size, kNameLimit));
}

// The channels of the side's first stream, 0 when it has none; logs as the window does.
std::int32_t ReadChannels(AudioServices& services, AudioDeviceID device, int position,
                          AudioSide side)
{
    const char* sideName = side == AudioSide::Output ? "OUTPUT" : "INPUT";
    std::uint32_t size = 0;
    if (services.GetStreamConfigurationSize(device, side, size) != 0)
        return 0;
    std::vector<std::uint32_t> buffers;
    const AudioStatus status = services.GetStreamConfiguration(device, side, buffers);
    sonarith::Log("%s AudioDeviceID(%d) mNumberBuffers %d", sideName, position, int(buffers.size()));
    if (buffers.empty())
        return 0;
    sonarith::Log("%s AudioDeviceID(%d) status %d mNumberChannels %d", sideName, position, int(status),
        int(buffers.front()));
    // Only the first stream counts: a side with streams of 2 and 8 channels gives 2.
    return ToCount(buffers.front());
}

} // namespace

void GetSoundDevices(AudioServices& services, const StreamProfile& profile,
                     AudioDeviceCatalogue& catalogue)
{
    sonarith::Log("GetInputDevices");
    // Cleared first, so an early return below leaves an empty catalogue and not the previous
    // devices.
    catalogue = AudioDeviceCatalogue{};

    std::uint32_t byteSize = 0;
    if (services.GetDeviceListSize(byteSize) != 0) {
        sonarith::Log("Can't get property info: kAudioHardwarePropertyDevices");
        return;
    }
    const std::uint32_t reported = byteSize / sizeof(AudioDeviceID);
    sonarith::Log("numberOfDevices %d", ToCount(reported));
    sonarith::Log("sizeof(AudioDeviceID) %d", int(sizeof(AudioDeviceID)));

    std::vector<AudioDeviceID> devices(reported);
    if (services.GetDeviceList(byteSize, devices.data()) != 0) {
        sonarith::Log("Can't get property: kAudioHardwarePropertyDevices");
        return;
    }
    // The list can change between the two calls, so the second call's size decides, bounded by the
    // room allocated. With 5 devices reported and 12 bytes written, 3 are read.
    const std::uint32_t read = std::min<std::uint32_t>(reported, byteSize / sizeof(AudioDeviceID));
    const int listed = int(std::min<std::uint32_t>(read, AudioDeviceCatalogue::kMaxDevices));
    if (read > std::uint32_t(listed))
        sonarith::Log("Listing the first %d of %u devices; the others are left out", listed, read);

    const bool keepsOutput = profile.side == AudioSide::Output;
    for (int i = 0; i < listed; ++i) {
        const AudioDeviceID device = devices[std::size_t(i)];

        catalogue.name[i] = ReadName(services, device);
        sonarith::Log("AudioDeviceID(%d) %d %s", i, int(device), catalogue.name[i].c_str());
        catalogue.deviceID[i] = device;

        DeviceUID uid;
        const AudioStatus uidStatus = services.GetDeviceUID(device, uid);
        // Drops whatever a failed call may have left, so that no identifier means it could not be
        // read.
        if (uidStatus != 0)
            uid.reset();
        if (profile.logsUIDStatus)
            sonarith::Log("kAudioDevicePropertyDeviceUID status %d %d ", i, int(uidStatus));
        sonarith::Log("DeviceUI(%d) %s", i, uid ? uid->c_str() : "(null)");
        catalogue.uid[i] = uid;

        // The output side is read whatever the profile, which keeps its log lines, but stored only
        // for an output profile.
        const std::int32_t outputs = ReadChannels(services, device, i, AudioSide::Output);
        if (keepsOutput && outputs > 0) {
            catalogue.outputChannels[i] = outputs;
            // With outputs on devices 0 and 2 only, outputIndex starts 0, 2 and outputCount ends
            // at 2. Each device adds at most one entry, so the table cannot overflow.
            catalogue.outputIndex[catalogue.outputCount++] = i;
        }
        const std::int32_t inputs = ReadChannels(services, device, i, AudioSide::Input);
        catalogue.inputChannels[i] = inputs;
        if (inputs > 0)
            catalogue.inputIndex[catalogue.inputCount++] = i;

        ++catalogue.deviceCount;
    }
}

std::vector<DeviceUID> ListedDeviceUIDs(AudioServices& services, AudioSide side)
{
    std::vector<DeviceUID> listed;
    std::uint32_t byteSize = 0;
    if (services.GetDeviceListSize(byteSize) != 0)
        return listed;
    std::vector<AudioDeviceID> devices(byteSize / sizeof(AudioDeviceID));
    if (services.GetDeviceList(byteSize, devices.data()) != 0)
        return listed;
    // Cuts the list to what the second call wrote, so unwritten zero entries are not queried as
    // devices.
    devices.resize(std::min<std::size_t>(devices.size(), byteSize / sizeof(AudioDeviceID)));
    for (const AudioDeviceID device : devices) {
        std::vector<std::uint32_t> buffers;
        if (services.GetStreamConfiguration(device, side, buffers) != 0 || buffers.empty() || buffers.front() == 0)
            continue;
        DeviceUID uid;
        if (services.GetDeviceUID(device, uid) != 0)
            uid.reset();
        // A device whose identifier cannot be read still gets an entry, so the length of the list
        // counts the devices with channels.
        listed.push_back(uid);
    }
    return listed;
}

std::vector<DeviceUID> CatalogueDeviceUIDs(const AudioDeviceCatalogue& catalogue, AudioSide side)
{
    const bool output = side == AudioSide::Output;
    const int count = std::clamp(output ? catalogue.outputCount : catalogue.inputCount, 0,
                                 AudioDeviceCatalogue::kMaxDevices);
    const auto& index = output ? catalogue.outputIndex : catalogue.inputIndex;
    std::vector<DeviceUID> uids;
    for (int item = 0; item < count; ++item) {
        // Skips an index outside the arrays, so even a damaged catalogue is not read out of
        // bounds.
        if (index[item] >= 0 && index[item] < AudioDeviceCatalogue::kMaxDevices)
            uids.push_back(catalogue.uid[index[item]]);
    }
    return uids;
}

void SetSoundDevices(const AudioDeviceCatalogue& catalogue, const StreamProfile& profile,
                     DevicePopup& popup)
{
    const auto& channels =
        profile.side == AudioSide::Output ? catalogue.outputChannels : catalogue.inputChannels;
    popup.removeAllItems();
    const int count = std::clamp(catalogue.deviceCount, 0, AudioDeviceCatalogue::kMaxDevices);
    for (int i = 0; i < count; ++i) {
        // This must stay the same test, in the same order, as the one that fills the index tables,
        // or popup items would designate other devices. With channels 2, 0, 1 the popup gets
        // devices 0 and 2 as items 0 and 1.
        if (channels[i] > 0)
            popup.addItemWithTitle(catalogue.name[i]);
    }
}

std::optional<int> SelectedCataloguePosition(const AudioDeviceCatalogue& catalogue,
                                             AudioSide side, int popupIndex)
{
    const bool output = side == AudioSide::Output;
    const int count = std::clamp(output ? catalogue.outputCount : catalogue.inputCount, 0,
                                 AudioDeviceCatalogue::kMaxDevices);
    if (count == 0)
        return std::nullopt;
    // With 3 items, popupIndex 2 is kept, while -1 and 3 both become item 0.
    const int item = popupIndex >= 0 && popupIndex < count ? popupIndex : 0;
    const int position = (output ? catalogue.outputIndex : catalogue.inputIndex)[item];
    if (position < 0 || position >= std::min(catalogue.deviceCount, AudioDeviceCatalogue::kMaxDevices))
        return std::nullopt;
    return position;
}

std::optional<int> FindPopupItem(const AudioDeviceCatalogue& catalogue, AudioSide side,
                                 const std::string& wanted)
{
    const bool output = side == AudioSide::Output;
    const int count = std::clamp(output ? catalogue.outputCount : catalogue.inputCount, 0,
                                 AudioDeviceCatalogue::kMaxDevices);
    const auto& index = output ? catalogue.outputIndex : catalogue.inputIndex;
    // Identifiers are tried on all items before any name, so a device merely named like wanted
    // cannot win over a later one whose identifier matches. Among equal names the first item wins.
    for (const bool byName : {false, true}) {
        for (int item = 0; item < count; ++item) {
            const int position = index[item];
            if (position < 0 || position >= AudioDeviceCatalogue::kMaxDevices)
                continue;
            // A missing identifier never equals wanted, even when wanted is empty, so such a
            // device can be found only by name.
            if (byName ? catalogue.name[position] == wanted : catalogue.uid[position] == wanted)
                return item;
        }
    }
    return std::nullopt;
}
