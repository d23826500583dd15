#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SystemAudioServices.h"

inline constexpr std::string_view kAudioOption = "--audio=";
inline constexpr const char* kAudioEnvironmentVariable = "SONARITH_AUDIO";

// "auto", "server" or "loopback"; nothing for any other text.
std::optional<AudioMode> ParseAudioMode(std::string_view text);

// True for an argument of the form --audio=MODE, which the front ends leave to this choice.
bool IsAudioOption(std::string_view argument);

// The mode that --audio=MODE among the arguments (the last one wins) or else the value of
// SONARITH_AUDIO chooses; auto when neither is given. False, with the reason in error, for
// an unknown mode.
bool ChooseAudioMode(const std::vector<std::string>& arguments, const char* environmentValue,
                     AudioMode& mode, std::string& error);

// The front ends' audio services, chosen as ChooseAudioMode says from the arguments and the
// process's environment; nothing, with the reason in error, for an unknown mode.
std::unique_ptr<AudioServices> ChooseAudioServices(const std::vector<std::string>& arguments,
                                                   std::string& error);
