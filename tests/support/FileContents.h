#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A file's whole contents, empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// The little-endian 32-bit field at offset (a WAV header's sizes).
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t offset);
