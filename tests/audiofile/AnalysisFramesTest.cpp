// The analysers' reading: every format gives the 16-bit frames it was made from; other rates
// come out at 44100 Hz; the channel choice decides the frames; unreadable files fail with
// libsndfile's message.

#include "SoundFiles.h"
#include "audiofile/AnalysisFrames.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

using testing::HasSubstr;

// Not a multiple of the reader's blocks nor of the commands' buffers.
constexpr std::size_t kFrames = 70001;
constexpr std::size_t kReadFrames = 11025;

struct ReadResult {
    std::string error;
    std::string notice;
    std::vector<std::int16_t> samples;
};

ReadResult ReadAll(const std::filesystem::path& path, ChannelChoice choice = ChannelChoice::Mix())
{
    ReadResult result;
    AnalysisFrames frames;
    result.error = frames.Open(path.string(), choice);
    if (!result.error.empty())
        return result;
    result.notice = frames.Notice();
    std::vector<std::int16_t> block(2 * kReadFrames);
    for (;;) {
        const std::size_t got = frames.Read(block.data(), kReadFrames);
        result.samples.insert(result.samples.end(), block.begin(), block.begin() + std::ptrdiff_t(2 * got));
        if (got < kReadFrames)
            break;
    }
    result.error = frames.Error();
    return result;
}

// The channel `channel` of interleaved stereo samples, as (channel, 0) frames or on both sides.
std::vector<std::int16_t> OneChannel(const std::vector<std::int16_t>& stereo, int channel, bool bothSides)
{
    std::vector<std::int16_t> out(stereo.size());
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
        out[2 * f] = stereo[2 * f + std::size_t(channel)];
        out[2 * f + 1] = bothSides ? out[2 * f] : std::int16_t{0};
    }
    return out;
}

struct Format {
    const char* name;
    int format;
};

class EveryFormat : public testing::TestWithParam<Format> {};

TEST_P(EveryFormat, GivesTheSixteenBitFramesItWasMadeFrom)
{
    TemporaryFolder folder("audiofile");
    const std::vector<std::int16_t> known = KnownStereo(kFrames);
    const auto path = folder.Path(std::string("known.") + GetParam().name);
    WriteSoundFile(path, GetParam().format, 44100, 2, known);

    const ReadResult read = ReadAll(path);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.notice, "");
    EXPECT_TRUE(read.samples == known);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
    testing::Values(Format{"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                    Format{"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                    Format{"wav32", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
                    Format{"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                    Format{"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
                    Format{"extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24},
                    Format{"flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                    Format{"flac24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                    Format{"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
                    Format{"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
                    Format{"rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT}),
    [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

TEST(AnalysisFrames, EightBitSamplesComeAsTheirTopByte)
{
    TemporaryFolder folder("audiofile");
    std::vector<std::int16_t> known = KnownStereo(kFrames);
    for (auto& sample : known)
        sample = std::int16_t(sample & ~0xFF);
    WriteSoundFile(folder.Path("eight.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 2, known);
    EXPECT_TRUE(ReadAll(folder.Path("eight.wav")).samples == known);
}

TEST(AnalysisFrames, FloatSamplesAreScaledBy32768RoundedToEvenAndClipped)
{
    TemporaryFolder folder("audiofile");
    const std::vector<double> samples = {
        1.5 / 32768, 2.5 / 32768, -1.5 / 32768, 0.4 / 32768,   // ties to even; nearest
        1.0, -1.0, 2.0, -2.0,                                  // clipped to 32767 and -32768
        std::nan(""), 100.7 / 32768,                           // NaN reads as silence
    };
    WriteSoundFile(folder.Path("float.wav"), SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 44100, 2, samples);
    EXPECT_THAT(ReadAll(folder.Path("float.wav")).samples,
                testing::ElementsAre(2, 2, -2, 0, 32767, -32768, 32767, -32768, 0, 101));
}

TEST(AnalysisFrames, ChannelChoicesOfStereoMonoAndSixChannels)
{
    TemporaryFolder folder("audiofile");
    const std::vector<std::int16_t> stereo = KnownStereo(kFrames);
    WriteSoundFile(folder.Path("stereo.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, stereo);

    std::vector<std::int16_t> mono(kFrames);
    for (std::size_t f = 0; f < kFrames; ++f)
        mono[f] = stereo[2 * f];
    WriteSoundFile(folder.Path("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, mono);

    // Six channels: 0 and 1 the stereo pair, each other channel c holding c × 1000.
    std::vector<std::int16_t> six(6 * kFrames);
    for (std::size_t f = 0; f < kFrames; ++f)
        for (std::size_t c = 0; c < 6; ++c)
            six[6 * f + c] = c < 2 ? stereo[2 * f + c] : std::int16_t(c * 1000);
    WriteSoundFile(folder.Path("six.wav"), SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 44100, 6, six);

    const std::vector<std::int16_t> leftAlone = OneChannel(stereo, 0, false);
    const std::vector<std::int16_t> rightAlone = OneChannel(stereo, 1, false);
    std::vector<std::int16_t> fifthAlone(2 * kFrames, 0);
    for (std::size_t f = 0; f < kFrames; ++f)
        fifthAlone[2 * f] = 5000;

    const struct {
        const char* file;
        ChannelChoice choice;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {"stereo.flac", ChannelChoice::Mix(), stereo},
        {"stereo.flac", ChannelChoice::Left(), leftAlone},
        {"stereo.flac", ChannelChoice::Right(), rightAlone},
        {"stereo.flac", ChannelChoice::Channel(1), rightAlone},
        // A mono file is both channels: its mix is a stereo file of two equal channels.
        {"mono.wav", ChannelChoice::Mix(), OneChannel(stereo, 0, true)},
        {"mono.wav", ChannelChoice::Left(), leftAlone},
        {"mono.wav", ChannelChoice::Right(), leftAlone},
        {"six.wav", ChannelChoice::Left(), leftAlone},
        {"six.wav", ChannelChoice::Right(), rightAlone},
        {"six.wav", ChannelChoice::Channel(5), fifthAlone},
    };
    for (const auto& c : cases) {
        const ReadResult read = ReadAll(folder.Path(c.file), c.choice);
        EXPECT_EQ(read.error, "") << c.file << " " << c.choice.channel;
        EXPECT_TRUE(read.samples == c.expected) << c.file << " " << c.choice.channel;
    }

    const std::string six_path = folder.Path("six.wav").string();
    EXPECT_EQ(ReadAll(six_path).error,
              six_path + ": 6 channels: choose one with --channel (left, right or 0 … 5)");
    EXPECT_EQ(ReadAll(six_path, ChannelChoice::Channel(6)).error, six_path + ": 6 channels: no channel 6");
    const std::string mono_path = folder.Path("mono.wav").string();
    EXPECT_EQ(ReadAll(mono_path, ChannelChoice::Channel(2)).error, mono_path + ": 1 channel: no channel 2");
}

TEST(ChannelChoice, ParsesMixLeftRightAndChannelNumbers)
{
    EXPECT_EQ(ParseChannelChoice("mix"), ChannelChoice::Mix());
    EXPECT_EQ(ParseChannelChoice("left"), ChannelChoice::Left());
    EXPECT_EQ(ParseChannelChoice("right"), ChannelChoice::Right());
    EXPECT_EQ(ParseChannelChoice("5"), ChannelChoice::Channel(5));
    for (const char* bad : {"", "-1", "+1", "1x", "Left", "99999999999"})
        EXPECT_EQ(ParseChannelChoice(bad), std::nullopt) << bad;
}

// The sine of `frequency` fitted to the first channel of stereo samples (least squares over a
// whole number of cycles): its amplitude, and the RMS of what is left when it is taken away.
struct ToneFit {
    double amplitude = 0;
    double residual = 0;
};

ToneFit FitTone(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count, double frequency,
                double rate)
{
    const auto phase = [&](std::size_t n) { return 2 * std::numbers::pi * frequency * double(n) / rate; };
    double a = 0;
    double b = 0;
    for (std::size_t n = 0; n < count; ++n) {
        a += samples[2 * (from + n)] * std::cos(phase(n));
        b += samples[2 * (from + n)] * std::sin(phase(n));
    }
    a *= 2 / double(count);
    b *= 2 / double(count);
    double power = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const double left = samples[2 * (from + n)] - a * std::cos(phase(n)) - b * std::sin(phase(n));
        power += left * left;
    }
    return {std::hypot(a, b), std::sqrt(power / double(count))};
}

TEST(AnalysisFrames, OtherRatesAreConvertedTo44100KeepingToneAndLength)
{
    TemporaryFolder folder("audiofile");
    constexpr int kRate = 48000;
    constexpr std::size_t kSourceFrames = 2 * kRate;  // two seconds
    constexpr double kTone = 1000;
    constexpr double kAmplitude = 0.5;
    std::vector<double> tone(2 * kSourceFrames);
    for (std::size_t f = 0; f < kSourceFrames; ++f) {
        tone[2 * f] = kAmplitude * std::sin(2 * std::numbers::pi * kTone * double(f) / kRate);
        tone[2 * f + 1] = -tone[2 * f];
    }
    const auto path = folder.Path("tone48k.wav");
    WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, kRate, 2, tone);

    const ReadResult read = ReadAll(path);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.notice, path.string() + ": 48000 Hz, converted to 44100 Hz for the analysis");
    EXPECT_EQ(read.samples.size() / 2, 88200u);

    // One second from the middle, 1000 whole cycles at 44100 Hz: the tone at its level, and
    // what is left no more than 16-bit rounding (0.29 of a step RMS); had the rate been kept
    // the tone would be at 1088 Hz and nearly all of it left.
    const ToneFit fit = FitTone(read.samples, 22050, 44100, kTone, 44100);
    EXPECT_NEAR(fit.amplitude, kAmplitude * 32768, 0.5);
    EXPECT_LT(fit.residual, 0.35);
    // The right channel is the left's negation: the two stay in step through the conversion.
    for (std::size_t f = 0; f < read.samples.size() / 2; ++f)
        ASSERT_NEAR(read.samples[2 * f + 1], -read.samples[2 * f], 1) << f;
}

// Files that libsndfile cannot read, or cannot read to their end: a failure with its message
// after the file's name, never a crash.
TEST(AnalysisFrames, UnreadableFilesFailWithLibsndfilesMessage)
{
    TemporaryFolder folder("audiofile");
    const std::vector<std::int16_t> known = KnownStereo(kFrames);
    WriteSoundFile(folder.Path("whole.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, known);
    WriteSoundFile(folder.Path("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, known);
    const auto cut = [&](const char* from, const char* to, std::size_t bytes) {
        std::filesystem::copy_file(folder.Path(from), folder.Path(to));
        std::filesystem::resize_file(folder.Path(to), bytes);
    };
    cut("whole.flac", "cut.flac", std::filesystem::file_size(folder.Path("whole.flac")) / 2);
    cut("whole.wav", "cut-header.wav", 30);
    cut("whole.wav", "cut-data.wav", 10000);
    WavLayout lying;
    lying.dataSize = 0x7FFFFF00;
    WriteWavFile(folder.Path("lying.wav"), known, lying);
    std::ofstream(folder.Path("text.wav")) << "These are not the samples you are looking for.\n";
    std::ofstream(folder.Path("empty.wav"));
    std::filesystem::create_directory(folder.Path("folder.wav"));
    WriteSoundFile(folder.Path("5hz.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5, 2, known);
    WriteSoundFile(folder.Path("1mhz.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1'000'000, 2, known);

    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.wav", "System error : No such file or directory."},
        {"cut-header.wav", "Error in WAV file. No 'data' chunk marker."},
        {"text.wav", "Format not recognised."},
        {"empty.wav", "Format not recognised."},
        {"folder.wav", "Format not recognised."},
        {"cut.flac", "Error : flac decoder lost sync."},
        {"cut-data.wav", "the header claims more audio than the file holds (data : 280004 (should be 9956))"},
        {"lying.wav", "the header claims more audio than the file holds (data : 2147483392 (should be 280004))"},
        {"5hz.wav", "5 Hz is no rate of audio read here (1000 to 768000 Hz)"},
        {"1mhz.wav", "1000000 Hz is no rate of audio read here (1000 to 768000 Hz)"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Path(c.name).string();
        EXPECT_EQ(ReadAll(path).error, path + ": " + c.message);
    }

    // A WAV written to a pipe: its writer could not go back to fill in the data's size.
    WavLayout streamedLayout;
    streamedLayout.dataSize = 0xFFFFFFFF;
    WriteWavFile(folder.Path("streamed.wav"), known, streamedLayout);
    const ReadResult streamed = ReadAll(folder.Path("streamed.wav"));
    EXPECT_EQ(streamed.error, "");
    EXPECT_TRUE(streamed.samples == known);
}

} // namespace
