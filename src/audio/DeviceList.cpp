/*
 * Reads the machine's audio devices through the services in two steps, first the byte size of the
 * identifier list and then the list itself, and asks each device it keeps for its details.
 * ListDevices builds full records and logs as it goes; DevicesOnSide and FindDevice then work on
 * such a list without asking the services again. ListedDeviceUIDs repeats the two steps for the
 * identifiers alone. No state is kept between calls.
 */
#include "audio/DeviceList.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <vector>

#include "base/Log.h"

namespace {

constexpr std::uint32_t kNameLimit = 1000;

// Capped because a large unsigned count would turn negative as a signed one: 3,000,000,000 becomes
// 2,147,483,647.
std::int32_t ToCount(std::uint32_t value)
{
    return std::int32_t(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::string ReadName(AudioServices& services, AudioDeviceID device)
{
    std::array<char, kNameLimit + 1> text{};
    std::uint32_t size = kNameLimit;
    if (services.GetDeviceName(device, size, text.data()) != 0)
        return kUnknownDeviceName;
    // The size left by the call sets the length, and the limit keeps the read inside the array: a
    // size of 1,200 gives 1,000 characters.
    return std::string(text.data(), std::min(size, kNameLimit));
}

// The channels of the side's first stream, 0 when it has none; logs what it reads.
std::int32_t ReadChannels(AudioServices& services, AudioDeviceID device, int position,
                          AudioSide side)
{
    const char* sideName = side == AudioSide::Output ? "OUTPUT" : "INPUT";
    std::uint32_t size = 0;
    if (services.GetStreamConfigurationSize(device, side, size) != 0)
        return 0;
    std::vector<std::uint32_t> buffers;
    // The status is only logged; the result depends on the buffers alone, so a failed read that
    // leaves them empty counts as no channels.
    const AudioStatus status = services.GetStreamConfiguration(device, side, buffers);
    sonarith::Log("%s AudioDeviceID(%d) mNumberBuffers %d", sideName, position, int(buffers.size()));
    if (buffers.empty())
        return 0;
    sonarith::Log("%s AudioDeviceID(%d) status %d mNumberChannels %d", sideName, position, int(status),
        int(buffers.front()));
    return ToCount(buffers.front());
}

} // namespace

std::vector<DeviceInfo> ListDevices(AudioServices& services, DeviceListTrace trace)
{
    sonarith::Log("GetInputDevices");
    std::vector<DeviceInfo> listed;

    std::uint32_t byteSize = 0;
    if (services.GetDeviceListSize(byteSize) != 0) {
        sonarith::Log("Can't get property info: kAudioHardwarePropertyDevices");
        return listed;
    }
    const std::uint32_t reported = byteSize / sizeof(AudioDeviceID);
    sonarith::Log("numberOfDevices %d", ToCount(reported));
    sonarith::Log("sizeof(AudioDeviceID) %d", int(sizeof(AudioDeviceID)));

    std::vector<AudioDeviceID> devices(reported);
    if (services.GetDeviceList(byteSize, devices.data()) != 0) {
        sonarith::Log("Can't get property: kAudioHardwarePropertyDevices");
        return listed;
    }
    // Worked out again from byteSize after the read, in case the list shrank in between: 5 devices
    // reported and 3 delivered gives 3. The smaller count also keeps the loop inside the vector.
    const std::uint32_t read = std::min<std::uint32_t>(reported, byteSize / sizeof(AudioDeviceID));
    const int count = int(std::min<std::uint32_t>(read, kMaxListedDevices));
    if (read > std::uint32_t(count))
        sonarith::Log("Listing the first %d of %u devices; the others are left out", count, read);

    for (int i = 0; i < count; ++i) {
        DeviceInfo& info = listed.emplace_back();
        info.deviceID = devices[std::size_t(i)];
        info.name = ReadName(services, info.deviceID);
        sonarith::Log("AudioDeviceID(%d) %d %s", i, int(info.deviceID), info.name.c_str());

        const AudioStatus uidStatus = services.GetDeviceUID(info.deviceID, info.uid);
        // Without an identifier the device stays in the list, and FindDevice can then match it by
        // name only.
        if (uidStatus != 0)
            info.uid.reset();
        if (trace == DeviceListTrace::kWithIdentifierStatus)
            sonarith::Log("kAudioDevicePropertyDeviceUID status %d %d ", i, int(uidStatus));
        sonarith::Log("DeviceUI(%d) %s", i, info.uid ? info.uid->c_str() : "(null)");

        info.outputChannels = ReadChannels(services, info.deviceID, i, AudioSide::Output);
        info.inputChannels = ReadChannels(services, info.deviceID, i, AudioSide::Input);
    }
    return listed;
}

std::vector<DeviceInfo> DevicesOnSide(std::span<const DeviceInfo> devices, AudioSide side)
{
    std::vector<DeviceInfo> onSide;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(onSide),
                 [side](const DeviceInfo& device) { return device.channels(side) > 0; });
    return onSide;
}

std::optional<std::size_t> FindDevice(std::span<const DeviceInfo> devices, const std::string& wanted)
{
    // The whole list is searched by identifier before any name is looked at, so the third device's
    // matching identifier wins over the first device's matching name. Among equal names the first
    // in the list is taken.
    for (const bool byName : {false, true}) {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (byName ? devices[i].name == wanted : devices[i].uid == wanted)
                return i;
        }
    }
    return std::nullopt;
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
    // The smaller count means this can only shorten the list. Unlike ListDevices, it sets no limit
    // of 20, so the two can differ in length.
    devices.resize(std::min<std::size_t>(devices.size(), byteSize / sizeof(AudioDeviceID)));
    for (const AudioDeviceID device : devices) {
        std::vector<std::uint32_t> buffers;
        if (services.GetStreamConfiguration(device, side, buffers) != 0 || buffers.empty() || buffers.front() == 0)
            continue;
        DeviceUID uid;
        if (services.GetDeviceUID(device, uid) != 0)
            uid.reset();
        // A device whose identifier could not be read still gets an entry, an empty one, so the
        // length counts the devices found on the side.
        listed.push_back(uid);
    }
    return listed;
}
