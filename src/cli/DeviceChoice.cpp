/*
 * Looks a device up by the text the user gave, among the devices of one side only, and on a miss
 * prints the candidates so that the user can pick one.
 */
#include "cli/DeviceChoice.h"

#include <vector>

#include "cli/CommandMessages.h"

std::optional<DeviceInfo> FindNamedDevice(std::string_view command, std::span<const DeviceInfo> devices,
                                          AudioSide side, const std::string& wanted)
{
    const std::vector<DeviceInfo> onSide = DevicesOnSide(devices, side);
    // The index found counts within onSide, not within devices, so it must be used on the filtered
    // list.
    if (const std::optional<std::size_t> found = FindDevice(onSide, wanted))
        return onSide[*found];

    const std::string sideName = side == AudioSide::Output ? "output" : "input";
    std::string message = "no " + sideName + " device has the identifier or name '" + wanted +
                          "'; the " + sideName + " devices are:";
    for (const DeviceInfo& device : onSide)
        message += "\n  " + device.uid.value_or("(none)") + "  (" + device.name + ")";
    if (onSide.empty())
        message += "\n  (none)";
    ShowMessage(command, message);
    return std::nullopt;
}
