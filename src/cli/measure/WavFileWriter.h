#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class WavSamples {
    Float32, // 24 bits of mantissa at every level: no quantisation limits a measurement
    Pcm24,
};

// Writes the channels (of equal length) as a WAV file with libsndfile, whole or not at all:
// built in memory, then written as sonarith::WriteWholeFile writes (the target is untouched
// by a failure). False, with the reason in error, otherwise. A float file gets no PEAK chunk, whose time stamp would make equal signals
// differ in their bytes.
bool WriteWavFile(const std::string& path, const std::vector<std::vector<double>>& channels, double sampleRate,
                  WavSamples samples, std::string& error);

// Writes a stream's frames (stereo 16-bit at 44100 Hz, interleaved) as a 16-bit WAV file,
// bit for bit, whole or not at all as WriteWavFile does.
bool WriteStreamWavFile(const std::string& path, const std::vector<std::int16_t>& frames, std::string& error);
