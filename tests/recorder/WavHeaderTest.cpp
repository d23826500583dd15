/*
 * Builds WAV headers for chosen formats and data lengths and checks their bytes, reading the
 * multi-byte fields back with two small little-endian decoders.
 */
#include <gtest/gtest.h>

#include "recorder/WavHeader.h"

namespace {

std::uint32_t U32(const WavHeader& h, std::size_t at)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
    // sign bit of an int.
    return std::uint32_t(h[at]) | std::uint32_t(h[at + 1]) << 8 | std::uint32_t(h[at + 2]) << 16 |
           std::uint32_t(h[at + 3]) << 24;
}

std::uint16_t U16(const WavHeader& h, std::size_t at)
{
    return std::uint16_t(h[at] | h[at + 1] << 8);
}

TEST(WavHeader, RecorderFormatWithNoDataIsTheProvisionalHeader)
{
    // With no data the first length is already 36: the 44 header bytes less the 8 that the field
    // does not count.
    const WavHeader expected = {
        'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E',       //
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,               // PCM, 2 channels
        0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0,        // 44100, 176400, 4, 16
        'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_EQ(BuildWavHeader(kRecordChannels, kRecordRateSelector, kRecordBitsPerSample, 0), expected);
}

TEST(WavHeader, LengthsFollowTheDataLittleEndian)
{
    // Four different bytes, so a wrong byte order cannot go unnoticed.
    const WavHeader header = BuildWavHeader(2, 2, 16, 0x01020304);
    EXPECT_EQ(header[40], 0x04);
    EXPECT_EQ(header[43], 0x01);
    EXPECT_EQ(U32(header, 40), 0x01020304u);
    EXPECT_EQ(U32(header, 4), 0x01020304u + 36);
}

TEST(WavHeader, RateSelectorAndFormatGiveRateByteRateAndBlockAlign)
{
    struct Case {
        int selector;
        std::uint16_t channels, bits;
        std::uint32_t rate, byteRate;
        std::uint16_t blockAlign;
    };
    // The byte rate is rate x channels x bits / 8, as in 22050 x 2 x 2 = 88200. Selectors outside
    // 0 to 2 fall back to 44100.
    const Case cases[] = {
        {0, 2, 16, 11025, 44100, 4},  {1, 2, 16, 22050, 88200, 4}, {2, 2, 16, 44100, 176400, 4},
        {3, 2, 16, 44100, 176400, 4}, {-1, 1, 8, 44100, 44100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        const WavHeader h = BuildWavHeader(c.channels, c.selector, c.bits, 0);
        EXPECT_EQ(U16(h, 22), c.channels);
        EXPECT_EQ(U32(h, 24), c.rate);
        EXPECT_EQ(U32(h, 28), c.byteRate);
        EXPECT_EQ(U16(h, 32), c.blockAlign);
        EXPECT_EQ(U16(h, 34), c.bits);
    }
}

TEST(WavHeader, DataBeyondThe32BitFieldsStatesTheLargestWholeLength)
{
    const WavHeader header = BuildWavHeader(2, 2, 16, std::uint64_t{1} << 33);
    EXPECT_EQ(U32(header, 40), kMaxWavDataLength);
    // The length at offset 4 is 36 more than the data length. One more 4-byte frame would take it
    // past 32 bits.
    EXPECT_EQ(U32(header, 4), 0xFFFF'FFFCu);
    EXPECT_EQ(kMaxWavDataLength % 4, 0u);
}

} // namespace
