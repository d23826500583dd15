#pragma once

#include "audiofile/PreciseFrames.h"

#include <optional>
#include <string>
#include <string_view>

// What the measure commands share around their files; command is "measure NAME" for the
// messages.

// A recording as the measurements take it: every channel at the file's own rate and precision.
using AudioRecording = PreciseAudio;

// The recording at path (any format libsndfile reads), or empty after the reason is shown.
std::optional<AudioRecording> ReadRecording(std::string_view command, const std::string& path);

// A channel's name in the results: "left" and "right" of a stereo file, "mono", "channel N".
std::string ChannelName(std::size_t channel, std::size_t count);

// The channel named (left or right), or empty after the reason is shown.
std::optional<std::size_t> ChosenChannel(std::string_view command, const std::string& name, const AudioRecording& recording);

// Writes text whole to path (standard output when empty): 0, or 1 after the reason is shown.
int WriteResult(std::string_view command, const std::string& path, const std::string& text);
