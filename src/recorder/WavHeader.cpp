/*
 * Builds the 44 bytes that open a recording and writes them over the start of an open descriptor.
 * BuildWavHeader works out the numbers and stores them through the Put helpers; PutWavHeader
 * writes the result, and WriteWavHeader logs before it does the same. No state is kept between
 * calls, so the header can be written again whenever the data length has grown.
 */
#include "recorder/WavHeader.h"

#include <algorithm>
#include <cinttypes>

#include "base/Log.h"
#include "recorder/FileWrite.h"

namespace {

constexpr std::uint32_t kFormatChunkBytes = 16;
constexpr std::uint16_t kLinearPcm = 1;
// The RIFF length counts everything after its own field: the header's last 36 bytes plus data.
constexpr std::uint32_t kRiffLengthOverData = kWavHeaderBytes - 8;
// The number the header log line opens with.
constexpr int kHeaderLogTag = 72;

// The array of 5 is a four-letter tag plus its terminating zero, which is not copied.
void Put(WavHeader& header, std::size_t offset, const char (&tag)[5])
{
    std::copy(tag, tag + 4, header.begin() + offset);
}

void Put16(WavHeader& header, std::size_t offset, std::uint16_t value)
{
    header[offset] = std::uint8_t(value);
    header[offset + 1] = std::uint8_t(value >> 8);
}

// Lowest byte first whatever the machine's own order: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(WavHeader& header, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        header[offset + i] = std::uint8_t(value >> (8 * i));
}

} // namespace

std::uint32_t SampleRateOfSelector(int rateSelector)
{
    switch (rateSelector) {
    case 0:
        return 11025;
    case 1:
        return 22050;
    default:
        return 44100;
    }
}

WavHeader BuildWavHeader(std::uint16_t channels, int rateSelector, std::uint16_t bitsPerSample,
                         std::uint64_t dataLength)
{
    // Limited while still 64 bits wide; narrowing first would wrap a length past 4 GiB to a small
    // one. The limit also keeps the sum with 36 below from overflowing.
    const std::uint32_t data = std::uint32_t(std::min<std::uint64_t>(dataLength, kMaxWavDataLength));
    const std::uint32_t sampleRate = SampleRateOfSelector(rateSelector);
    // Bytes per frame: 16 bits and 2 channels give 4, and at 44100 Hz a byte rate of 176400.
    const std::uint16_t blockAlign = std::uint16_t(bitsPerSample * channels / 8);

    WavHeader header{};
    Put(header, 0, "RIFF");
    Put32(header, 4, data + kRiffLengthOverData);
    Put(header, 8, "WAVE");
    Put(header, 12, "fmt ");
    Put32(header, 16, kFormatChunkBytes);
    Put16(header, 20, kLinearPcm);
    Put16(header, 22, channels);
    Put32(header, 24, sampleRate);
    Put32(header, 28, sampleRate * blockAlign);
    Put16(header, 32, blockAlign);
    Put16(header, 34, bitsPerSample);
    Put(header, 36, "data");
    Put32(header, 40, data);
    return header;
}

int PutWavHeader(int file, std::uint16_t channels, int rateSelector, std::uint16_t bitsPerSample,
                 std::uint64_t dataLength)
{
    const WavHeader header = BuildWavHeader(channels, rateSelector, bitsPerSample, dataLength);
    std::uint64_t written = 0;
    return WriteAt(file, header.data(), header.size(), 0, written);
}

int WriteWavHeader(int file, std::uint16_t channels, int rateSelector, std::uint16_t bitsPerSample,
                   std::uint64_t dataLength)
{
    // Logs the length as passed, which can exceed the one the header states.
    sonarith::Log("header:%d sampleChannelsSelected:%d sampleRateSelected:%d samplingSize:%d bytes:%" PRIu64,
        kHeaderLogTag, int(channels), rateSelector, int(bitsPerSample), dataLength);
    return PutWavHeader(file, channels, rateSelector, bitsPerSample, dataLength);
}
