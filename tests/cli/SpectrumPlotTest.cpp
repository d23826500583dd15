#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFrames = 2 * 11025; // enough for one transform of 16384
constexpr double kUnit = 0.0405 * 400;        // the 400-point view's level unit
constexpr double kFloor = 1.67 * kUnit;

// A file whose samples are all `value` on both channels: with the Rectangular window the whole
// power, (N × 2 × value)², lies in bin 0.
fs::path ConstantFile(const TemporaryFolder& folder, std::int16_t value)
{
    const fs::path path = folder.Path("constant" + std::to_string(value) + ".wav");
    WriteWavFile(path, std::vector<std::int16_t>(2 * std::size_t(kFrames), value));
    return path;
}

fs::path TwoToneFile(const TemporaryFolder& folder)
{
    const fs::path path = folder.Path("two-tones.wav");
    std::vector<std::int16_t> samples(2 * std::size_t(kFrames));
    for (std::uint32_t f = 0; f < kFrames; ++f) {
        samples[2 * f] = std::int16_t(std::lround(3000 * std::sin(2 * M_PI * 1000 * f / 44100)));
        samples[2 * f + 1] = std::int16_t(std::lround(300 * std::sin(2 * M_PI * 5000 * f / 44100)));
    }
    WriteWavFile(path, samples);
    return path;
}

// The image row (y down) that holds the view's height y (y up) in a 400-pixel image.
int RowOf(double y)
{
    return int(std::floor(400 - y));
}

bool IsBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

struct PlotCase {
    const char* name;
    std::int16_t constant; // the input: this constant, or the two tones for 0
    std::vector<std::string> options;
    std::function<void(const QImage&)> check;
};

void PrintTo(const PlotCase& entry, std::ostream* out)
{
    *out << entry.name;
}

// Columns x0 … x0 + count − 1 filled from the floor up to the bin sum's level, the next one not.
std::function<void(const QImage&)> FilledColumns(int x0, int count, std::int16_t constant)
{
    return [=](const QImage& image) {
        // The bin sum s × (N × 2c)² is (1024 c)² for every N.
        const double top = kUnit * (2 * std::log(1024.0 * constant) - 3);
        for (int x = x0; x <= x0 + count; ++x) {
            SCOPED_TRACE(x);
            const bool filled = x < x0 + count;
            for (int row = 0; row < 400; ++row) {
                const QRgb pixel = image.pixel(x, row);
                if (filled && row > RowOf(top) && row < RowOf(kFloor)) {
                    ASSERT_EQ(pixel, qRgb(0, 255, 0)) << row;
                } else if (row < RowOf(top) || row > RowOf(kFloor) || !filled) {
                    ASSERT_EQ(qGreen(pixel), 0) << row;
                }
            }
        }
    };
}

class SpectrumPlotTest : public testing::TestWithParam<PlotCase> {
protected:
    const TemporaryFolder folder{"spectrum-plot"};
};

TEST_P(SpectrumPlotTest, DrawsTheWindowsPlotIntoTheImage)
{
    const PlotCase& entry = GetParam();
    const fs::path input = entry.constant ? ConstantFile(folder, entry.constant) : TwoToneFile(folder);
    const fs::path png = folder.Path("plot.png");
    std::vector<std::string> arguments = {"spectrum", "--in", input.string(), "--plot", png.string()};
    arguments.insert(arguments.end(), entry.options.begin(), entry.options.end());
    const ProgramRun run = RunCli(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("strongest bin ", 0), 0u) << run.out; // the CSV went nowhere
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(650, 400));
    entry.check(image.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpectrumPlotTest,
    testing::Values(
        // N 512: bins of 86 Hz, 38.5 Hz per column, so the first four columns sum bin 0.
        PlotCase{"FillN512", 10, {"--fill", "--no-grid", "--window", "0", "--fft-size", "512"},
                 FilledColumns(50, 4, 10)},
        // N 16384: bins of 2.7 Hz, so only the first two columns reach bin 0; the same height.
        PlotCase{"FillN16384", 10, {"--fill", "--no-grid", "--window", "Rectangular"}, FilledColumns(50, 2, 10)},
        PlotCase{"FillLouder", 40, {"--fill", "--no-grid", "--window", "0", "--fft-size", "512"},
                 FilledColumns(50, 4, 40)},
        PlotCase{"LevelLinesAndFrequencyLines", 1, {"--window", "0"},
                 [](const QImage& image) {
                     // In a column between the frequency lines, the strongest red of each level line.
                     std::set<int> redRows, expectedRows;
                     for (int j = 0; j < 10; ++j) {
                         const int row = RowOf((j * 2.3 + 1.67) * kUnit);
                         expectedRows.insert(row);
                         if (qRed(image.pixel(300, row)) > qRed(image.pixel(300, row + 1)) &&
                             qRed(image.pixel(300, row)) >= qRed(image.pixel(300, row - 1)) &&
                             qRed(image.pixel(300, row)) > 100)
                             redRows.insert(row);
                     }
                     EXPECT_EQ(redRows, expectedRows);
                     // In a row between the level lines: the lines at x = 52, 104, … 572, each
                     // half on the pixel columns either side of its centre.
                     std::set<int> whiteColumns, expectedColumns;
                     for (int k = 0; k <= 10; ++k)
                         expectedColumns.insert({51 + 52 * k, 52 + 52 * k});
                     for (int x = 0; x < 650; ++x) {
                         const QRgb pixel = image.pixel(x, RowOf(195));
                         if (!IsBlack(pixel)) {
                             whiteColumns.insert(x);
                             EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) << x;
                         }
                     }
                     EXPECT_EQ(whiteColumns, expectedColumns);
                 }},
        PlotCase{"GridOffLeavesBlackAndGreen", 0, {"--no-grid"},
                 [](const QImage& image) {
                     int green = 0;
                     for (int row = 0; row < 400; ++row)
                         for (int x = 0; x < 650; ++x) {
                             const QRgb pixel = image.pixel(x, row);
                             ASSERT_TRUE(qRed(pixel) == 0 && qBlue(pixel) == 0) << x << "," << row;
                             green += qGreen(pixel) > 0;
                         }
                     EXPECT_GT(green, 500); // the trace, with the two tones standing out
                 }}),
    [](const testing::TestParamInfo<PlotCase>& info) { return std::string(info.param.name); });

TEST(SpectrumPlotUsage, BadValuesNameTheOptionAndAnUnwritableFileFails)
{
    const TemporaryFolder folder{"spectrum-plot"};
    const std::string input = ConstantFile(folder, 10).string();
    const std::string png = folder.Path("plot.png").string();
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--width", "0"}, {"--width", "8193"}, {"--height", "-4"}, {"--height", "x"},
          {"--start-hz", "nan"}, {"--end-hz", "inf"}, {"--label-grey", "1.5"}, {"--label-grey", "-0.1"},
          {"--label-grey"}}) {
        std::vector<std::string> arguments = {"spectrum", "--in", input, "--plot", png};
        arguments.insert(arguments.end(), bad.begin(), bad.end());
        const ProgramRun run = RunCli(arguments);
        EXPECT_EQ(run.exitStatus, 2) << bad[0];
        EXPECT_EQ(run.err.rfind("sonarith-cli spectrum: " + bad[0], 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: sonarith-cli spectrum"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(png));

    const ProgramRun withoutPlot = RunCli({"spectrum", "--in", input, "--fill"});
    EXPECT_EQ(withoutPlot.exitStatus, 2);
    EXPECT_EQ(withoutPlot.err.rfind("sonarith-cli spectrum: the plot's options need --plot", 0), 0u);

    const ProgramRun unwritable = RunCli({"spectrum", "--in", input, "--plot", folder.Path("no/plot.png").string()});
    EXPECT_EQ(unwritable.exitStatus, 1);
    EXPECT_NE(unwritable.err.find("cannot write the PNG image"), std::string::npos) << unwritable.err;
}

} // namespace
