#include <QImage>
#include <QString>

#include "base/AudioFormat.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bin 186 of an 8192-point transform: a whole number of periods in every block.
constexpr double kToneHz = 186 * sonarith::kSampleRate / 8192;
constexpr std::uint32_t kTwoSeconds = 88200;  // eight buffers of 11025 frames

// The tone at 10000 on both channels: 20000 once mixed.
std::vector<std::int16_t> StereoTone(std::uint32_t frames)
{
    std::vector<std::int16_t> samples(2 * std::size_t(frames));
    for (std::uint32_t f = 0; f < frames; ++f)
        samples[2 * f] = samples[2 * f + 1] =
            std::int16_t(10000 * std::sin(2 * M_PI * kToneHz * f / sonarith::kSampleRate));
    return samples;
}

class WaterfallCommandTest : public ::testing::Test {
protected:
    WaterfallCommandTest() { WriteWavFile(wav, StereoTone(kTwoSeconds + 77)); }

    ProgramRun Waterfall(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "waterfall");
        return RunCli(std::move(arguments));
    }

    const TemporaryFolder folder{"waterfall-cli"};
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
    EXPECT_NE(run.err.find("77 frames left over"), std::string::npos) << run.err;

    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.width(), 1536);
    ASSERT_EQ(image.height(), 1024);
    EXPECT_EQ(qAlpha(image.pixel(1435, 1023)), 0);
    for (int x = 1436; x < 1536; ++x)
        ASSERT_EQ(qAlpha(image.pixel(x, 1023)), 255) << "column " << x;
    // 20000 Hz over 1024 rows: the tone lies in view row 51, image row 972, at full level.
    EXPECT_EQ(image.pixel(1535, 972), qRgba(254, 254, 254, 255));
}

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
    EXPECT_EQ(qAlpha(image.pixel(990, 1023)), 255);
    EXPECT_EQ(qAlpha(image.pixel(1000, 1023)), 0);
    EXPECT_EQ(image.pixel(999, 1023 - 25), qRgba(255, 0, 124, 255));  // colour entry 254
    EXPECT_EQ(image.pixel(999, 1023 - 300), qRgba(0, 0, 0, 255));     // 11.7 kHz: nothing there
    EXPECT_EQ(qAlpha(image.pixel(999, 1023 - 512)), 0);                // above the view
}

TEST_F(WaterfallCommandTest, FilesOfAnotherFormatAreRefused)
{
    const fs::path mono = dir / "mono.wav";
    WavLayout oneChannel;
    oneChannel.channels = 1;
    WriteWavFile(mono, std::vector<std::int16_t>(30000), oneChannel);
    const ProgramRun run = Waterfall({"--in", mono.string(), "--out", png.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(WaterfallCommandTest, AnInputTooShortForOneBlockIsAnError)
{
    const ProgramRun run = Waterfall({"--in", wav.string(), "--fft-log2", "17", "--out", png.string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("too short"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(WaterfallCommandTest, BadUsageNamesTheOptionAndValueThenPrintsTheUsageAndExitsWithTwo)
{
    const std::string in = wav.string(), out = png.string();
    const std::string floatNumber = "needs a finite number that a 32-bit float holds, not '";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--in", in}, "--out FILE.png is required"},
        {{"--out", out}, "the input is either --in FILE.wav or --device UID|NAME with --seconds S"},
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
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(firstLine.rfind("sonarith-cli waterfall: ", 0), 0u) << run.err;
        EXPECT_NE(firstLine.find(entry.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\nusage: sonarith-cli waterfall"), std::string::npos) << run.err;
    }
    const ProgramRun help = Waterfall({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--fft-log2 L"), std::string::npos);
}

} // namespace
