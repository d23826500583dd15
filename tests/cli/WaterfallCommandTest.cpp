/*
 * Runs the command line's waterfall subcommand on WAV files in a temporary folder and checks its
 * exit status, its two output streams and the pixels of the PNG. The fixture writes a short tone
 * whose column and row in the picture can be worked out by hand, and two tests read single pixels
 * at those places. Another test sends a noisy glide both through the command and straight into the
 * engine's input callback, and wants the two pictures equal pixel for pixel. The rest cover
 * refusals: status 1 for input that cannot be painted, status 2 for bad usage.
 */
#include <QImage>
#include <QString>

#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "support/LogCapture.h"
#include "support/StreamBuffers.h"
#include "waterfall/WaterfallEngine.h"
#include "waterfall/WaterfallFirstRun.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bin 186 of an 8192-point transform: a whole number of periods in every block.
constexpr double kToneHz = 186 * sonarith::kSampleRate / 8192;
constexpr std::uint32_t kTwoSeconds = 88200;  // eight buffers of 11025 frames
constexpr std::uint32_t kBufferFrames = kInputFramesPerBuffer;

// The tone at 10000 on both channels: 20000 once mixed.
std::vector<std::int16_t> StereoTone(std::uint32_t frames)
{
    std::vector<std::int16_t> samples(2 * std::size_t(frames));
    for (std::uint32_t f = 0; f < frames; ++f)
        samples[2 * f] = samples[2 * f + 1] =
            std::int16_t(10000 * std::sin(2 * M_PI * kToneHz * f / sonarith::kSampleRate));
    return samples;
}

// GoogleTest builds a new fixture for each test, so each has its own folder and its own tone.wav.
// Nothing here creates png, so a test that finds a file there knows the command wrote it.
class WaterfallCommandTest : public ::testing::Test {
protected:
    // The 77 extra frames do not fill a ninth buffer, so they are the remainder the command has to
    // report.
    WaterfallCommandTest() { WriteWavFile(wav, StereoTone(kTwoSeconds + 77)); }

    ProgramRun Waterfall(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "waterfall");
        return RunCli(std::move(arguments));
    }

    const TemporaryFolder folder{"waterfall-cli"};
    // Refers into folder, and the two paths below are built from it. Members are initialised in
    // the order they are declared, so this order has to stay.
    const fs::path& dir = folder.path();
    const fs::path wav = dir / "tone.wav";
    const fs::path png = dir / "out.png";
};

TEST_F(WaterfallCommandTest, DefaultsPaintTenLinesPerBlockOfTheWholeFile)
{
    const ProgramRun run = Waterfall({"--in", wav.string(), "--out", png.string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Eight buffers of 11025 samples make ten blocks of 8190 at speedup 10.
    EXPECT_EQ(run.out, "painted 100 lines (N=8192, speedup 10) into " + png.string() + "\n");
    // The remainder is reported on the error stream although the run succeeds.
    EXPECT_NE(run.err.find("77 frames left over"), std::string::npos) << run.err;

    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.width(), 1536);
    // View rows count up from the bottom of the image. The tone is at about 1001.3 Hz and a row
    // spans 20000 / 1024 = 19.53 Hz, which gives 51.27, so view row 51 and image row 1023 - 51 =
    // 972.
    ASSERT_EQ(image.height(), 1024);
    // The newest line stands at the right edge, so 100 lines fill columns 1436 to 1535. Alpha
    // tells a painted pixel from an empty one: painted ones are opaque even where they are black.
    EXPECT_EQ(qAlpha(image.pixel(1435, 1023)), 0);
    for (int x = 1436; x < 1536; ++x)
        ASSERT_EQ(qAlpha(image.pixel(x, 1023)), 255) << "column " << x;
    // 20000 Hz over 1024 rows: the tone lies in view row 51, image row 972, at full level.
    EXPECT_EQ(image.pixel(1535, 972), qRgba(254, 254, 254, 255));
}

// Values differ from the defaults so that each check can tell them apart: at speedup 1 a block of
// 8192 frames gives one line, and 88200 / 8192 leaves ten whole blocks.
TEST_F(WaterfallCommandTest, OptionsReachTheEngineAndThePainter)
{
    const ProgramRun run = Waterfall({"--in", wav.string(), "--speedup", "1", "--window", "hann",
                               "--height", "512", "--width", "1000", "--color", "--max-db", "70",
                               "--out", png.string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "painted 10 lines (N=8192, speedup 1) into " + png.string() + "\n");

    const QImage image(QString::fromStdString(png.string()));
    // Newest column at x = 999; 512 rows of 39.0625 Hz: the tone in view row 25.
    EXPECT_EQ(qAlpha(image.pixel(989, 1023)), 0);
    // Ten lines take columns 990 to 999. Column 1000 lies beyond the chosen width and stays empty.
    EXPECT_EQ(qAlpha(image.pixel(990, 1023)), 255);
    EXPECT_EQ(qAlpha(image.pixel(1000, 1023)), 0);
    // 1001.3 / 39.0625 is 25.63, hence view row 25.
    EXPECT_EQ(image.pixel(999, 1023 - 25), qRgba(255, 0, 124, 255));  // colour entry 254
    // Silence inside the view is opaque black, while row 512, the first above rows 0 to 511, stays
    // transparent.
    EXPECT_EQ(image.pixel(999, 1023 - 300), qRgba(0, 0, 0, 255));     // 11.7 kHz: nothing there
    EXPECT_EQ(qAlpha(image.pixel(999, 1023 - 512)), 0);                // above the view
}

// A tone gliding up through noise: lines of many levels, every one different.
std::vector<std::int16_t> GlideInNoise(std::uint32_t frames)
{
    std::mt19937 random(9);
    std::uniform_int_distribution<int> noise(-300, 300);
    std::vector<std::int16_t> samples(2 * std::size_t(frames));
    double phase = 0;
    for (std::uint32_t f = 0; f < frames; ++f) {
        // The frequency changes with every frame, so the phase is summed step by step. Multiplying
        // the current frequency by the elapsed time instead would make the pitch climb about twice
        // as fast.
        phase += 2 * M_PI * (200.0 + 15000.0 * f / frames) / sonarith::kSampleRate;
        // The peak is 6000 + 300 = 6300, well inside 16 bits. The right channel carries noise
        // alone.
        samples[2 * f] = std::int16_t(6000 * std::sin(phase) + noise(random));
        samples[2 * f + 1] = std::int16_t(noise(random));
    }
    return samples;
}

// The image the engine paints for the whole buffers of `samples`, each line as it comes.
std::vector<std::uint8_t> EngineImage(std::vector<std::int16_t> samples, std::int32_t fftLog2, bool color,
                                      std::int32_t height)
{
    // The settings have to match the command's defaults, since the test passes only the transform
    // size, the height and the colour flag on the command line.
    auto waterfall = std::make_unique<Waterfall>();
    waterfall->settings.fftSizeLog2 = fftLog2;
    waterfall->settings.speedup = kFirstRunWaterfallSpeedup;
    waterfall->settings.windowType = kFirstRunWaterfallWindow;
    waterfall->settings.startHz = kFirstRunWaterfallStartHz;
    waterfall->settings.endHz = kFirstRunWaterfallEndHz;
    waterfall->settings.minDB = kWaterfallMinDBForUnset;
    waterfall->settings.maxDB = kWaterfallMaxDBForUnset;
    waterfall->settings.colorPlot = color ? 1 : 0;
    WaterfallImage image(waterfall->settings);
    image.setBounds(WaterfallImage::kWidth, height);
    // The engine holds only a pointer, so image has to stay alive through the last callback.
    waterfall->image = &image;
    const StreamRecord record = MakeStreamRecord(kBufferFrames);
    CountingQueue queue;
    const LogCapture quiet;
    // Here at counts samples, two to a frame, and moves on by one buffer. The condition drops a
    // tail shorter than a buffer, so the callback is given full buffers only.
    for (std::size_t at = 0; at + 2 * kBufferFrames <= samples.size(); at += 2 * kBufferFrames) {
        AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(samples.data() + at),
                                kBufferFrames * sonarith::kBytesPerFrame,
                                kBufferFrames * sonarith::kBytesPerFrame};
        WaterfallInputCallback(waterfall.get(), record, queue, buffer);
    }
    std::vector<std::uint8_t> rgba(WaterfallImage::kStoreBytes);
    image.copyPixels(rgba.data());
    return rgba;
}

// The command paints only the lines that still show at the end and writes a palette PNG:
// its decoded pixels are the engine's, painting every line, even where most lines scrolled
// out of the picture long before the end.
TEST_F(WaterfallCommandTest, ThePictureHoldsThePixelsOfPaintingEveryLine)
{
    const std::vector<std::int16_t> samples = GlideInNoise(21 * kBufferFrames);
    WriteWavFile(wav, samples);
    // 21 buffers hold 231525 frames. With 1024 points a block is ten steps of 102 frames, so 1020
    // frames: 226 whole blocks give 2260 lines, and the oldest 724 no longer fit in 1536 columns.
    // With 2048 points, blocks of 2040 frames give 113 blocks and 1130 lines, which all fit.
    const struct {
        std::int32_t fftLog2;
        bool color;
        std::int32_t height;
        const char* painted;
    } cases[] = {{10, false, 1024, "painted 2260 lines"}, {11, true, 700, "painted 1130 lines"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.painted);
        std::vector<std::string> arguments = {"--in", wav.string(), "--fft-log2", std::to_string(c.fftLog2),
                                              "--height", std::to_string(c.height), "--out", png.string()};
        if (c.color)
            arguments.push_back("--color");
        const ProgramRun run = Waterfall(arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(run.out.rfind(c.painted, 0), 0u) << run.out;

        const QImage picture(QString::fromStdString(png.string()));
        // The loop below reads one index byte per pixel, which holds for this format alone, so
        // another format has to end the test here.
        ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
        // The picture keeps its full size even when --height is 700. This also keeps the index
        // into expected inside the engine's pixels.
        ASSERT_EQ(picture.size(), QSize(WaterfallImage::kWidth, WaterfallImage::kHeight));
        const QList<QRgb> palette = picture.colorTable();
        const std::vector<std::uint8_t> expected = EngineImage(samples, c.fftLog2, c.color, c.height);
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* indices = picture.constScanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                // Four bytes to a pixel, in the order red, green, blue, alpha.
                const std::uint8_t* pixel = &expected[std::size_t(y) * WaterfallImage::kBytesPerRow + 4 * x];
                ASSERT_EQ(palette[indices[x]], qRgba(pixel[0], pixel[1], pixel[2], pixel[3]))
                    << "row " << y << " column " << x;
            }
        }
    }
}

TEST_F(WaterfallCommandTest, FilesThatCannotBeReadAreRefused)
{
    // A data chunk that claims more than the file holds.
    const fs::path cut = dir / "cut.wav";
    WavLayout claimsMore;
    claimsMore.dataSize = 90000;
    // 30000 samples of 16 bits are 60000 bytes, less than the 90000 the header claims.
    WriteWavFile(cut, std::vector<std::int16_t>(30000), claimsMore);
    const ProgramRun run = Waterfall({"--in", cut.string(), "--out", png.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(cut.string() + ": the header claims more audio than the file holds"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(WaterfallCommandTest, AnInputTooShortForOneBlockIsAnError)
{
    // 2^17 is 131072 points, more than the 88277 frames of the tone, so not one block is complete.
    const ProgramRun run = Waterfall({"--in", wav.string(), "--fft-log2", "17", "--out", png.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("too short"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(WaterfallCommandTest, BadUsageNamesTheOptionAndValueThenPrintsTheUsageAndExitsWithTwo)
{
    const std::string in = wav.string(), out = png.string();
    const std::string floatNumber = "needs a finite number that a 32-bit float holds, not '";
    // Ranges are tried just past their ends, such as 5 and 18 for 6 to 17. Speedup 129 is within
    // its own range and fails only against the transform size. 1e39 is finite as a double but
    // beyond the largest float, about 3.4e38.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--in", in}, "--out FILE.png is required"},
        {{"--out", out}, "the input is either --in FILE or --device UID|NAME with --seconds S"},
        {{"--in", in, "--out", out, "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--in", in, "--out", out, "--fft-log2", "5"}, "--fft-log2 needs a whole number from 6 to 17, not '5'"},
        {{"--in", in, "--out", out, "--fft-log2", "18"}, "not '18'"},
        {{"--in", in, "--out", out, "--speedup", "0"}, "--speedup needs a whole number from 1 to 1536, not '0'"},
        {{"--in", in, "--out", out, "--speedup", "1537"}, "not '1537'"},
        {{"--in", in, "--out", out, "--fft-log2", "7", "--speedup", "129"},
         "--speedup 129 is more than the transform size 2^7 = 128"},
        {{"--in", in, "--out", out, "--window", "10"}, "--window needs a window's name or its index from 0 to 9, not '10'"},
        {{"--in", in, "--out", out, "--window", "Kaiser"}, "not 'Kaiser'"},
        {{"--in", in, "--out", out, "--width", "0"}, "--width needs a whole number from 1 to 1536, not '0'"},
        {{"--in", in, "--out", out, "--width", "1537"}, "not '1537'"},
        {{"--in", in, "--out", out, "--height", "1025"}, "--height needs a whole number from 1 to 1024, not '1025'"},
        {{"--in", in, "--out", out, "--min-db", "nan"}, "--min-db " + floatNumber + "nan'"},
        {{"--in", in, "--out", out, "--min-db", "1e39"}, "--min-db " + floatNumber + "1e39'"},
        {{"--in", in, "--out", out, "--end-hz", "20k"}, "--end-hz needs a finite number, not '20k'"},
        {{"--in", in, "--out", out, "--max-db"}, "--max-db needs a value"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::PrintToString(entry.arguments));
        const ProgramRun run = Waterfall(entry.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        // The message has to stand on the first line, before the usage text, so that line is
        // checked on its own.
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(firstLine.rfind("sonarith-cli waterfall: ", 0), 0u) << run.err;
        EXPECT_NE(firstLine.find(entry.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\nusage: sonarith-cli waterfall"), std::string::npos) << run.err;
    }
    // Asking for help is no error: the text goes to standard output, and the required options may
    // be missing.
    const ProgramRun help = Waterfall({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--fft-log2 L"), std::string::npos);
}

} // namespace
