/*
 * Turns the command line and one environment variable into an audio mode and builds the system
 * audio services for it. ChooseAudioMode picks one text and parses it, and ChooseAudioServices
 * creates nothing if that fails.
 */
#include "audio/ChooseAudioServices.h"

#include <cstdlib>

std::optional<AudioMode> ParseAudioMode(std::string_view text)
{
    if (text == "auto")
        return AudioMode::Auto;
    if (text == "server")
        return AudioMode::Server;
    if (text == "loopback")
        return AudioMode::Loopback;
    return std::nullopt;
}

bool IsAudioOption(std::string_view argument)
{
    return argument.starts_with(kAudioOption);
}

bool ChooseAudioMode(const std::vector<std::string>& arguments, const char* environmentValue,
                     AudioMode& mode, std::string& error)
{
    std::optional<std::string_view> chosen;
    std::string_view from;
    // A variable that is set but empty counts as not set.
    if (environmentValue && *environmentValue) {
        chosen = environmentValue;
        from = kAudioEnvironmentVariable;
    }
    // No early exit, so a later option replaces an earlier one and any option replaces the
    // variable. An invalid variable therefore does no harm when an option is given, as only the
    // final choice is parsed.
    for (const std::string& argument : arguments) {
        if (IsAudioOption(argument)) {
            chosen = std::string_view(argument).substr(kAudioOption.size());
            from = "--audio";
        }
    }
    if (!chosen) {
        mode = AudioMode::Auto;
        return true;
    }
    const std::optional<AudioMode> parsed = ParseAudioMode(*chosen);
    if (!parsed) {
        error = std::string(from) + ": unknown audio mode '" + std::string(*chosen) +
                "' (auto, server or loopback)";
        return false;
    }
    mode = *parsed;
    return true;
}

std::unique_ptr<AudioServices> ChooseAudioServices(const std::vector<std::string>& arguments,
                                                   std::string& error)
{
    // Left unset here: ChooseAudioMode writes it only when it returns true.
    AudioMode mode;
    if (!ChooseAudioMode(arguments, std::getenv(kAudioEnvironmentVariable), mode, error))
        return nullptr;
    return std::make_unique<SystemAudioServices>(mode);
}
