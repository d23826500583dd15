/*
 * Loads whole files for tests, with ReadBytes built on ReadText, and decodes integers from the
 * bytes.
 */
#include "support/FileContents.h"

#include <fstream>
#include <iterator>

std::string ReadText(const std::filesystem::path& path)
{
    // Binary mode keeps line endings as stored.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Each access is checked, so a field running past the end throws std::out_of_range.
    return std::uint32_t(bytes.at(offset)) | std::uint32_t(bytes.at(offset + 1)) << 8 |
           std::uint32_t(bytes.at(offset + 2)) << 16 | std::uint32_t(bytes.at(offset + 3)) << 24;
}
