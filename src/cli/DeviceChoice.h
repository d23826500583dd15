#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "audio/AudioDeviceCatalogue.h"

// The popup position of the device of that side whose unique identifier, or else name, is
// wanted. When no device of the side has it, says so on standard error after the command's
// name, lists the devices there are, and returns nothing.
std::optional<int> FindNamedDevice(std::string_view command, const AudioDeviceCatalogue& catalogue,
                                   AudioSide side, const std::string& wanted);
