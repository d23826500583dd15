#pragma once

#include <optional>
#include <string>
#include <vector>

// A recording as the measurements take it: each channel's samples at full precision and the
// rate.
struct AudioRecording {
    double sampleRate = 0;
    std::vector<std::vector<double>> channels;
};

// Reads a whole audio file with libsndfile (any format it reads); empty, with libsndfile's
// reason in error, when it cannot.
std::optional<AudioRecording> ReadAudioFile(const std::string& path, std::string& error);
