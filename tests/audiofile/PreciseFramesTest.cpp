// The measurements' reading: every channel at the file's own rate and precision, full scale
// ±1.0, whole or in blocks.

#include "SoundFiles.h"
#include "audiofile/PreciseFrames.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Not a multiple of the 7000-frame blocks read below: 40000 frames come as five full blocks, one
// of 5000 and then a 0.
constexpr std::size_t kFrames = 40000;

// Three channels at 96 kHz of values a 24-bit file holds exactly (multiples of 2^-23), far
// below the 16-bit step: channel c, frame f holds (f mod 1000 − 500 + c) × 2^-23.
std::vector<double> FineThreeChannels()
{
    // Interleaved, as WriteSoundFile takes them. The values run from -500 to 501 steps of 2^-23,
    // so a 32-bit float holds them exactly too and the tests can compare doubles for equality.
    std::vector<double> samples(3 * kFrames);
    for (std::size_t f = 0; f < kFrames; ++f)
        for (std::size_t c = 0; c < 3; ++c)
            samples[3 * f + c] = (double(f % 1000) - 500 + double(c)) / 8388608;
    return samples;
}

TEST(PreciseFrames, ReadsEveryChannelAtItsOwnRateAndPrecision)
{
    TemporaryFolder folder("precise");
    const std::vector<double> fine = FineThreeChannels();
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                             SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_AIFF | SF_FORMAT_PCM_32}) {
        // The format's number keeps the four files apart. The name has no extension, so it does
        // not tell the reader the container.
        const auto path = folder.Path("fine-" + std::to_string(format));
        WriteSoundFile(path, format, 96000, 3, fine);

        PreciseAudio audio;
        ASSERT_EQ(ReadPreciseAudio(path.string(), audio), "");
        EXPECT_EQ(audio.sampleRate, 96000);
        ASSERT_EQ(audio.channels.size(), 3u);
        for (std::size_t c = 0; c < 3; ++c) {
            ASSERT_EQ(audio.channels[c].size(), kFrames);
            // ASSERT ends the test at the first wrong sample, where EXPECT could print 120000
            // failures for one file.
            for (std::size_t f = 0; f < kFrames; ++f)
                ASSERT_EQ(audio.channels[c][f], fine[3 * f + c]) << format << " channel " << c << " frame " << f;
        }
    }
}

TEST(PreciseFrames, ReadsInBlocksToTheEnd)
{
    TemporaryFolder folder("precise");
    const std::vector<double> fine = FineThreeChannels();
    WriteSoundFile(folder.Path("fine.w64"), SF_FORMAT_W64 | SF_FORMAT_DOUBLE, 48000, 3, fine);

    PreciseFrames file;
    ASSERT_EQ(file.Open(folder.Path("fine.w64").string()), "");
    EXPECT_EQ(file.Rate(), 48000);
    EXPECT_EQ(file.Channels(), 3);
    std::vector<std::vector<double>> block;
    std::size_t at = 0;
    // The step adds got after the body, so inside the loop at is still the block's first frame:
    // 7000 in the second block, whose channel 2 starts at fine[21002].
    for (std::size_t got; (got = file.Read(block, 7000)) > 0; at += got) {
        ASSERT_EQ(block.size(), 3u);
        ASSERT_EQ(block[2].size(), got);
        EXPECT_EQ(block[2][0], fine[3 * at + 2]);
        EXPECT_EQ(block[0][got - 1], fine[3 * (at + got - 1)]);
    }
    EXPECT_EQ(at, kFrames);
    // The loop ends on a 0 whatever its reason; the full count and the empty error together show
    // that it was the end of the file.
    EXPECT_EQ(file.Error(), "");
}

TEST(PreciseFrames, AnUnreadableFileGivesLibsndfilesMessage)
{
    TemporaryFolder folder("precise");
    WriteSoundFile(folder.Path("whole.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 3, FineThreeChannels());
    std::filesystem::copy_file(folder.Path("whole.flac"), folder.Path("cut.flac"));
    // Half the length keeps the file's beginning, so it is still taken for FLAC and the failure
    // comes from the decoder, as the message below shows.
    std::filesystem::resize_file(folder.Path("cut.flac"), std::filesystem::file_size(folder.Path("whole.flac")) / 2);

    PreciseAudio audio;
    const std::string cut = folder.Path("cut.flac").string();
    EXPECT_EQ(ReadPreciseAudio(cut, audio), cut + ": Error : flac decoder lost sync.");
    // This name was never written, so here it is the opening that fails. In both cases the message
    // starts with the path.
    const std::string missing = folder.Path("missing.flac").string();
    EXPECT_EQ(ReadPreciseAudio(missing, audio), missing + ": System error : No such file or directory.");
}

} // namespace
