/*
 * Builds a whole WAV file in memory and writes it in one go. The chunks are put together first,
 * because the RIFF size in front of them depends on their length. Sizes given in the layout go in
 * unchecked, so a header can promise more or less than the file holds.
 */
#include "support/WavFile.h"

#include <fstream>

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr std::uint32_t kFormatBytes = 16;

// Shifts the low byte out first, whatever the host's byte order: 44100 (0xAC44) in 4 bytes is 44
// AC 00 00.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i) & 0xFF);
}

std::string FormatBody(const WavLayout& layout)
{
    std::string body;
    PutLittleEndian(body, kPcmFormat, 2);
    PutLittleEndian(body, layout.channels, 2);
    PutLittleEndian(body, layout.sampleRate, 4);
    // Bytes a second, then bytes a frame: 176400 and 4 for the default layout.
    PutLittleEndian(body, layout.sampleRate * layout.channels * kBytesPerSample, 4);
    PutLittleEndian(body, layout.channels * kBytesPerSample, 2);
    PutLittleEndian(body, 8 * kBytesPerSample, 2);
    return body;
}

} // namespace

std::string WavChunk(std::string_view id, std::string_view body)
{
    std::string chunk(id);
    // The size leaves out the padding byte: a body of 3 bytes is followed by a zero, but its size
    // stays 3.
    PutLittleEndian(chunk, std::uint32_t(body.size()), 4);
    chunk += body;
    if (body.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

void WriteWavFile(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
                  const WavLayout& layout)
{
    const auto dataBytes = std::uint32_t(samples.size() * kBytesPerSample);
    std::string chunks = WavChunk("fmt ", FormatBody(layout)) + layout.chunksBeforeData + "data";
    PutLittleEndian(chunks, layout.dataSize.value_or(dataBytes), 4);
    for (const std::int16_t sample : samples)
        PutLittleEndian(chunks, std::uint16_t(sample), kBytesPerSample);

    // With 4 samples and no extra chunks, the format chunk takes 24 bytes and the data chunk 16,
    // so the size is 44 and the file 52 bytes long.
    std::string bytes = "RIFF";
    // What follows the size: "WAVE", then the chunks.
    PutLittleEndian(bytes, layout.riffSize.value_or(std::uint32_t(4 + chunks.size())), 4);
    bytes += "WAVE" + chunks;
    std::ofstream(path, std::ios::binary) << bytes;
}
