#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A RIFF chunk's bytes: its identifier, the size of its body, the body padded to an even
// length.
std::string WavChunk(std::string_view id, std::string_view body);

// How a test WAV file is laid out. The header's sizes are what the file holds unless they
// are given.
struct WavLayout {
    std::uint32_t sampleRate = 44100;
    std::uint16_t channels = 2;
    std::string chunksBeforeData; // whole chunks, put between the format and the data
    std::optional<std::uint32_t> riffSize;
    std::optional<std::uint32_t> dataSize;
};

// A 16-bit PCM WAV file holding the samples (interleaved, little-endian).
void WriteWavFile(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                  const WavLayout& layout = {});
