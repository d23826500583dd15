/*
 * Turns a device identifier or name into its popup position or, when the lookup fails, builds one
 * message that lists that side's devices and returns nothing.
 */
#include "cli/DeviceChoice.h"

#include <algorithm>

#include "cli/CommandMessages.h"

std::optional<int> FindNamedDevice(std::string_view command, const AudioDeviceCatalogue& catalogue,
                                   AudioSide side, const std::string& wanted)
{
    if (const std::optional<int> item = FindPopupItem(catalogue, side, wanted))
        return item;

    const bool output = side == AudioSide::Output;
    const std::string sideName = output ? "output" : "input";
    std::string message = "no " + sideName + " device has the identifier or name '" + wanted +
                          "'; the " + sideName + " devices are:";
    const auto& index = output ? catalogue.outputIndex : catalogue.inputIndex;
    // The loop goes no further than kMaxDevices, whatever count the catalogue gives.
    const int count = std::min(output ? catalogue.outputCount : catalogue.inputCount,
                               AudioDeviceCatalogue::kMaxDevices);
    for (int k = 0; k < count; ++k) {
        // index maps the k-th device of this side to its place in the whole catalogue, where uid
        // and name are kept.
        const auto position = std::size_t(index[std::size_t(k)]);
        message += "\n  " + catalogue.uid[position].value_or("(none)") + "  (" +
                   catalogue.name[position] + ")";
    }
    if (count == 0)
        message += "\n  (none)";
    ShowMessage(command, message);
    return std::nullopt;
}
