/*
 * Writes a complete float WAV file into memory, chunk by chunk. The sizes in the headers are
 * computed before any sample is written, so they must match what follows.
 */
#include "measure/FloatWav.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr std::uint16_t kIeeeFloat = 3;
constexpr std::uint16_t kBytesPerSample = 4;

class Bytes {
public:
    void text(std::string_view chars)
    {
        for (const char c : chars)
            bytes_.push_back(std::byte(c));
    }
    void u16(std::uint16_t value) { little(value, 2); }
    void u32(std::uint32_t value) { little(value, 4); }
    void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
    std::vector<std::byte>& bytes() { return bytes_; }

private:
    // Lowest byte first whatever the machine's own order: 0x0102 becomes 02 01.
    void little(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes_.push_back(std::byte((value >> (8 * i)) & 0xFF));
    }
    std::vector<std::byte> bytes_;
};

} // namespace

std::vector<std::byte> FloatWavBytes(const std::vector<std::vector<double>>& channels, double sampleRate)
{
    const auto count = std::uint16_t(channels.size());
    // The first channel sets the length for all.
    const std::uint32_t frames = channels.empty() ? 0 : std::uint32_t(channels.front().size());
    const std::uint32_t dataBytes = frames * count * kBytesPerSample;
    Bytes out;
    out.text("RIFF");
    // Counts everything after this field: two channels of 100 frames have 800 data bytes, giving
    // 850 here and a file of 858.
    out.u32(4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    out.text("WAVE");
    out.text("fmt ");
    out.u32(18);
    out.u16(kIeeeFloat);
    out.u16(count);
    out.u32(std::uint32_t(sampleRate));
    out.u32(std::uint32_t(sampleRate) * count * kBytesPerSample);
    out.u16(std::uint16_t(count * kBytesPerSample));
    out.u16(8 * kBytesPerSample);
    // The length of the format's extension, which is empty.
    out.u16(0);
    out.text("fact");
    out.u32(4);
    out.u32(frames);
    out.text("data");
    out.u32(dataBytes);
    // Samples are interleaved, one of each channel per frame.
    for (std::uint32_t i = 0; i < frames; ++i)
        for (const std::vector<double>& channel : channels)
            out.f32(float(channel[i]));
    return std::move(out.bytes());
}
