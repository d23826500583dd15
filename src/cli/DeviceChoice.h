#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "audio/DeviceList.h"

// The device with channels on that side whose unique identifier, or else name, is wanted.
// When none has it, says so on standard error after the command's name, lists the devices of
// that side there are, and returns nothing.
std::optional<DeviceInfo> FindNamedDevice(std::string_view command, std::span<const DeviceInfo> devices,
                                          AudioSide side, const std::string& wanted);
