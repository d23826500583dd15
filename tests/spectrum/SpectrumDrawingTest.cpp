/*
 * Checks the spectrum plot by recording the shapes and texts DrawSpectrum sends out and comparing
 * them with worked-out coordinates, so no pixels are involved. The tests take settings from
 * Settings(), send a made-up power array through Draw(), and read the recorded sink directly or
 * through LinesIn() and TraceLevels(). The pointer tests give the same view, settings and power to
 * SpectrumColumnAt and compare its answer with the drawn trace. A stronger bin has a larger y, and
 * the vertical scale is 16.2 points per unit of natural logarithm, so a factor of ten in power is
 * about 37.3 points.
 */
#include "spectrum/SpectrumDrawing.h"

#include "spectrum/SpectrumLevels.h"
#include "support/RecordingDrawingSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Sink = RecordingDrawingSink;

// The margins take 130 points of the width, which leaves 520 columns of one point each at x 50 to
// 569. The divisions of 52 points and the 20000 ÷ 520 = 38.46 Hz per column in the tests follow
// from this width.
constexpr sonarith::ViewSize kView{650, 400};
constexpr double kFloor = 27.054; // 1.67 × 16.2
constexpr sonarith::DrawColor kLabelGrey{0.5f, 0.5f, 0.5f, 1};

// The label grey has to match kLabelGrey. No transform size is set here: the plot takes N from the
// length of the power array, as the two sizes of SpectrumDrawingLevel show.
SpectrumSettings Settings(double startHz = 0, double endHz = 20000)
{
    SpectrumSettings settings;
    settings.startHz = startHz;
    settings.endHz = endHz;
    settings.gridMode = 1;
    settings.labelGrey = 0.5f;
    return settings;
}

Sink Draw(const SpectrumSettings& settings, const std::vector<double>& power, sonarith::ViewSize view = kView)
{
    Sink sink;
    DrawSpectrum(sink, view, settings, power);
    return sink;
}

// The pointers lead into the sink's own list, in drawing order, so the sink has to outlive them. A
// temporary sink will do only within a single expression.
std::vector<const Sink::Line*> LinesIn(const Sink& sink, sonarith::DrawColor color)
{
    std::vector<const Sink::Line*> lines;
    for (const Sink::Line& line : sink.lines)
        if (line.color == color)
            lines.push_back(&line);
    return lines;
}

// The trace's levels, one per column.
std::vector<double> TraceLevels(const Sink& sink)
{
    std::vector<double> levels;
    // An ASSERT cannot stand in a function that returns a value. Without a trace the result is
    // empty, and a caller that asserts 520 levels stops there before it indexes.
    EXPECT_EQ(sink.polylines.size(), 1u);
    if (!sink.polylines.empty())
        for (const sonarith::DrawPoint& point : sink.polylines.front().points)
            levels.push_back(point.y);
    return levels;
}

TEST(SpectrumDrawing, TheGridOfA650By400View)
{
    const Sink sink = Draw(Settings(), std::vector<double>(512));
    ASSERT_FALSE(sink.rects.empty());
    const Sink::Rect& field = sink.rects.front();
    EXPECT_EQ(std::vector<double>({field.x, field.y, field.width, field.height}),
              std::vector<double>({0, 0, 650, 400}));
    EXPECT_EQ(field.color, sonarith::kBlack);

    const std::vector<const Sink::Line*> levelLines = LinesIn(sink, sonarith::kRed);
    ASSERT_EQ(levelLines.size(), 10u);
    // Line j lies at (1.67 + 2.3 j) × 16.2: j = 0 gives the floor, 27.054, and j = 9 gives 22.37 ×
    // 16.2 = 362.394, where the frequency lines end too.
    const double levels[] = {27.054, 64.314, 101.574, 138.834, 176.094, 213.354, 250.614, 287.874, 325.134, 362.394};
    for (int j = 0; j < 10; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(levelLines[j]->from.y, levels[j], 1e-9);
        EXPECT_EQ(levelLines[j]->to.y, levelLines[j]->from.y);
        EXPECT_EQ(levelLines[j]->from.x, 51);
        EXPECT_EQ(levelLines[j]->to.x, 571);
        EXPECT_EQ(levelLines[j]->lineWidth, 1.0);
    }

    const std::vector<const Sink::Line*> frequencyLines = LinesIn(sink, sonarith::kWhite);
    // Ten divisions of 52 points fill the 520 columns, and both ends have a line, hence 11.
    ASSERT_EQ(frequencyLines.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(frequencyLines[k]->from.x, 52 + 52 * k);
        EXPECT_EQ(frequencyLines[k]->to.x, 52 + 52 * k);
        EXPECT_NEAR(frequencyLines[k]->from.y, 362.394, 1e-9);
        EXPECT_NEAR(frequencyLines[k]->to.y, kFloor, 1e-9);
        EXPECT_EQ(frequencyLines[k]->lineWidth, 1.0);
    }

    // The 11 frequency labels are drawn before the 10 level labels, and the indices k and 11 + j
    // below rely on that order.
    ASSERT_EQ(sink.texts.size(), 21u);
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const Sink::Text& label = sink.texts[std::size_t(k)];
        EXPECT_EQ(label.text, std::to_string(2000 * k));
        // A frequency label begins 12 points left of its line and 18 below the floor: 27.054 − 18
        // = 9.054.
        EXPECT_EQ(label.origin.x, 40 + 52 * k);
        EXPECT_NEAR(label.origin.y, 9.054, 1e-9);
    }
    for (int j = 0; j < 10; ++j) {
        SCOPED_TRACE(j);
        const Sink::Text& label = sink.texts[std::size_t(11 + j)];
        char expected[16];
        std::snprintf(expected, sizeof expected, "%4d dB", -100 + 10 * j);
        EXPECT_EQ(label.text, expected);
        EXPECT_EQ(label.origin.x, 5);
        EXPECT_NEAR(label.origin.y, levels[j] - 4, 1e-9);
    }
    for (const Sink::Text& label : sink.texts) {
        EXPECT_EQ(label.color, kLabelGrey);
        EXPECT_EQ(label.style.pointSize, 11);
        EXPECT_TRUE(label.style.bold);
        EXPECT_EQ(label.style.kerning, -0.25);
    }
}

// Neighbouring lines differ by a factor of about 2.69 (20727 ÷ 7700), and the labels drop the
// fraction instead of rounding: the second line is near 2.8 Hz and reads "2". The last label is
// 20727 although Settings() ends at 20000 Hz.
TEST(SpectrumDrawing, TheLogarithmicAxisLabelsItsLinesFrom1To20727Hz)
{
    SpectrumSettings settings = Settings();
    settings.logMode = 1;
    const Sink sink = Draw(settings, std::vector<double>(512));
    std::vector<std::string> labels;
    for (std::size_t k = 0; k <= 10; ++k)
        labels.push_back(sink.texts[k].text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "7", "20", "54", "146", "394", "1063", "2861", "7700",
                                                "20727"}));
}

// The plot divides out the growth of power with N². At N 512 the sum stands at 16.2 × (ln 10⁶ − 3)
// = 175.21. N 16384 is 32 times larger, so the same sum counts 1024 times less and stands 16.2 ×
// ln 1024 = 112.29 points lower, at 62.92.
struct LevelCase {
    std::size_t n;
    double expectedLevel;
};

class SpectrumDrawingLevel : public testing::TestWithParam<LevelCase> {};

// A bin sum of 1,000,000 is drawn where a 512-point transform would put it.
TEST_P(SpectrumDrawingLevel, ABinSumOfAMillion)
{
    const auto [n, expected] = GetParam();
    std::vector<double> power(n);
    power[n / 8] = 1e6; // 5512.5 Hz, inside the axis
    const std::vector<double> levels = TraceLevels(Draw(Settings(), power));
    ASSERT_EQ(levels.size(), 520u);
    // The expected levels are given to two decimals, hence the wide tolerance compared with the
    // floor's.
    EXPECT_NEAR(*std::max_element(levels.begin(), levels.end()), expected, 0.005);
    EXPECT_NEAR(*std::min_element(levels.begin(), levels.end()), kFloor, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpectrumDrawingLevel, testing::Values(LevelCase{512, 175.21}, LevelCase{16384, 62.92}));

TEST(SpectrumDrawing, ColumnsAtOrBeyondTheLastBinLieOnTheFloor)
{
    const std::vector<double> power(512, 1e6);
    // 0 … 88200 Hz: the columns from 44100 Hz on, the right half, ask for bins beyond N.
    const std::vector<double> levels = TraceLevels(Draw(Settings(0, 88200), power));
    ASSERT_EQ(levels.size(), 520u);
    for (std::size_t column = 0; column < 520; ++column) {
        SCOPED_TRACE(column);
        // A column spans 88200 ÷ 520 = 169.6 Hz, so 44100 Hz falls on column 260. Columns 259 and
        // 260 lie at the border and are left unchecked.
        if (column > 260) {
            EXPECT_NEAR(levels[column], kFloor, 1e-9);
        } else if (column < 259) {
            EXPECT_GT(levels[column], 100);
        }
    }
}

TEST(SpectrumDrawing, AFallingAxisShowsSingleBinsOrTheFloor)
{
    // 20000 Hz down to 0: about 2.2 columns share each 86-Hz bin of N 512; the first column of
    // a lower bin sums nothing.
    const std::vector<double> power(512, 1e6);
    const std::vector<double> levels = TraceLevels(Draw(Settings(20000, 0), power));
    // 175.21, one bin of 10⁶. A column that summed two bins would stand 16.2 × ln 2 = 11.2 points
    // higher, count as neither kind and fail the sum of 520 below.
    const double singleBin = 16.2 * (std::log(1e6) - 3);
    int onFloor = 0, single = 0;
    for (double level : levels) {
        if (std::abs(level - singleBin) < 1e-9)
            ++single;
        else if (std::abs(level - kFloor) < 1e-9)
            ++onFloor;
    }
    EXPECT_EQ(onFloor + single, 520);
    // 20000 Hz spans about 232 bins of 86.13 Hz, and a change of bin costs one column on the
    // floor. That leaves about 288 columns on single bins, so both bounds have room to spare.
    EXPECT_GT(onFloor, 200);
    EXPECT_GT(single, 250);
    EXPECT_NEAR(levels.front(), singleBin, 1e-9); // the start bin against itself
}

TEST(SpectrumDrawing, FillModeDrawsOnePointColumnsFromTheFloorAndNoLine)
{
    std::vector<double> power(512);
    power[64] = 1e6;
    SpectrumSettings settings = Settings();
    settings.fillMode = 1;
    const Sink sink = Draw(settings, power);
    EXPECT_TRUE(sink.polylines.empty());
    // The black field comes first, then one rect per column; a column without power still gets its
    // rect, with height 0.
    ASSERT_EQ(sink.rects.size(), 1u + 520u);
    double tallest = 0;
    for (std::size_t column = 0; column < 520; ++column) {
        const Sink::Rect& rect = sink.rects[1 + column];
        EXPECT_EQ(rect.x, 50.0 + double(column));
        EXPECT_NEAR(rect.y, kFloor, 1e-9);
        EXPECT_EQ(rect.width, 1);
        EXPECT_GE(rect.height, 0);
        EXPECT_EQ(rect.color, sonarith::kGreen);
        tallest = std::max(tallest, rect.y + rect.height);
    }
    EXPECT_NEAR(tallest, 175.21, 0.005);
}

TEST(SpectrumDrawing, WithoutTheGridOnlyTheFieldAndTheTraceAreDrawn)
{
    SpectrumSettings settings = Settings();
    settings.gridMode = 0;
    const Sink sink = Draw(settings, std::vector<double>(512));
    // The field is drawn whether or not the grid is.
    EXPECT_EQ(sink.rects.size(), 1u);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(sink.texts.empty());
    ASSERT_EQ(sink.polylines.size(), 1u);
    EXPECT_EQ(sink.polylines.front().color, sonarith::kGreen);
    EXPECT_EQ(sink.polylines.front().lineWidth, 0.5);
    for (const sonarith::DrawPoint& point : sink.polylines.front().points)
        EXPECT_NEAR(point.y, kFloor, 1e-9); // all-zero power lies on the floor
}

// Frequencies whose bins lie below 0 or beyond the 32-bit range: only bins 0 … N − 1 are
// read (the power here has exactly N, so a read beyond would show under the sanitizers),
// and the columns of bins below 0 lie on the floor.
TEST(SpectrumDrawing, BinsOutsideTheArrayAreNeverRead)
{
    const std::vector<double> power(512, 1e6);
    // Ranges that pass both ends of the array, rising and falling, and ranges with an infinite
    // end, for which the step from column to column is not a finite number.
    for (const auto& [start, end] : {std::pair{-5000.0, 5000.0}, {-1e300, 1e300}, {1e300, -1e300},
                                     {-INFINITY, 0.0}, {0.0, INFINITY}}) {
        SCOPED_TRACE(start);
        for (int logMode : {0, 1}) {
            SpectrumSettings settings = Settings(start, end);
            settings.logMode = logMode;
            const std::vector<double> levels = TraceLevels(Draw(settings, power));
            ASSERT_EQ(levels.size(), 520u);
            for (double level : levels)
                EXPECT_TRUE(std::isfinite(level));
        }
    }
    const std::vector<double> levels = TraceLevels(Draw(Settings(-5000, 5000), power));
    // The first column asks for −5000 Hz, below bin 0; the last one is just under 5000 Hz, near
    // bin 57, well inside the array.
    EXPECT_NEAR(levels.front(), kFloor, 1e-9);
    EXPECT_GT(levels.back(), 100);
}

TEST(SpectrumDrawing, APlotNarrowerThanOneDivisionHasNoFrequencyLines)
{
    // Less the 130 points of margin, these widths leave plots of 9, −10, −30 and −110 points. The
    // level lines and their 10 labels are expected all the same.
    for (double width : {139.0, 120.0, 100.0, 20.0}) {
        SCOPED_TRACE(width);
        const Sink sink = Draw(Settings(), std::vector<double>(512), {width, 400});
        EXPECT_TRUE(LinesIn(sink, sonarith::kWhite).empty());
        EXPECT_EQ(LinesIn(sink, sonarith::kRed).size(), 10u);
        EXPECT_EQ(sink.texts.size(), 10u);
    }
    // 180 points: a plot of 50, one division.
    EXPECT_EQ(LinesIn(Draw(Settings(), std::vector<double>(512), {180, 400}), sonarith::kWhite).size(), 2u);
}

TEST(SpectrumDrawing, OnTheLogarithmicAxisTheStartStillSetsTheFirstColumnsBins)
{
    // With power in all bins, a first column on the floor means that it summed no bin. 1000 Hz is
    // 1000 ÷ 86.13 = 11.6, cut to bin 11, which lies above the bin where the logarithmic axis
    // begins.
    std::vector<double> power(512, 1e6);
    SpectrumSettings settings = Settings(1000, 20000);
    settings.logMode = 1;
    const std::vector<double> levels = TraceLevels(Draw(settings, power));
    EXPECT_NEAR(levels[0], kFloor, 1e-9); // bin 11 down to bin 0
    settings.startHz = 0;
    EXPECT_GT(TraceLevels(Draw(settings, power))[0], 100);
}

TEST(SpectrumDrawing, TheColumnUnderThePointerIsTheDrawnOne)
{
    std::vector<double> power(512);
    power[64] = 1e6;
    const SpectrumSettings settings = Settings();
    const std::vector<double> levels = TraceLevels(Draw(settings, power));
    // 49 and 570 are the nearest points outside the columns at 50 to 569.
    EXPECT_FALSE(SpectrumColumnAt(kView, settings, power, 49));
    EXPECT_FALSE(SpectrumColumnAt(kView, settings, power, 570));
    // 50 and 569 are the outermost columns. 196 is column 146, whose bins begin at 145 × 38.46 =
    // 5576.9 Hz; that is still bin 64 (5512.5 to 5598.6 Hz), the one with power.
    for (std::int64_t p : {50, 102, 196, 569}) {
        SCOPED_TRACE(p);
        const std::optional<SpectrumColumn> column = SpectrumColumnAt(kView, settings, power, p);
        ASSERT_TRUE(column);
        // Exact equality: the readout must give the very level that was drawn, not one worked out
        // slightly differently.
        EXPECT_EQ(column->level, levels[std::size_t(p - 50)]);
        // A column shows the bins from the previous column's frequency on.
        EXPECT_NEAR(column->frequencyHz, std::max<double>(p - 51, 0) * 20000.0 / 520, 1e-6);
        EXPECT_EQ(column->strongestPower, column->level > kFloor ? 1e6 : 0);
    }
}

TEST(SpectrumDrawing, ThePointerOverTheDrawnPeakReadsTheFrequencyOfItsColumn)
{
    // Bins far narrower than the 38.5 Hz columns, so that the tone lies in one or two of them.
    constexpr std::size_t kN = 16384;
    constexpr double kBinWidth = 44100.0 / kN;
    constexpr double kHzPerColumn = 20000.0 / 520;
    for (const std::size_t bin : {std::size_t(372), std::size_t(1868), std::size_t(4470)}) {
        SCOPED_TRACE(bin);
        std::vector<double> power(kN);
        // Strong enough to stand far above the floor at this N: 16.2 × (ln 10¹² − ln 1024 − 3) =
        // 286.7.
        power[bin] = 1e12;
        const SpectrumSettings settings = Settings();
        const std::vector<double> levels = TraceLevels(Draw(settings, power));
        int peakColumns = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] <= kFloor)
                continue;
            ++peakColumns;
            const std::optional<SpectrumColumn> column =
                SpectrumColumnAt(kView, settings, power, std::int64_t(50 + i));
            ASSERT_TRUE(column);
            const double toneHz = double(bin) * kBinWidth;
            // The tone has to lie between the start of this column's bins and the start of the
            // next column's. One bin of slack on either side allows for frequencies being cut to
            // whole bins.
            EXPECT_LE(column->frequencyHz, toneHz + kBinWidth);
            EXPECT_GT(column->frequencyHz + kHzPerColumn + kBinWidth, toneHz);
        }
        EXPECT_GE(peakColumns, 1);
        EXPECT_LE(peakColumns, 2);
    }
}

TEST(SpectrumDrawing, TheDbfsLinesStandWhereABinOfASineOfTheirLevelStands)
{
    // N 512: a bin is wider than a column, so the trace shows a lone bin as it is.
    constexpr std::int32_t kN = 512;
    struct Case {
        WindowType window;
        double fullScale;
        int labelled;  // dBFS
    };
    // For the rectangular window, full scale is (512 × 32768 ÷ 2)² = 7.04 · 10¹³. A bin at −30
    // dBFS then stands at 16.2 × (ln 7.04 · 10¹⁰ − 3) = 356.0, just under the top at 362.394,
    // while −20 dBFS would stand at 393, off the plot.
    for (const Case c : {Case{kWindowRectangular, 32768, -30}, Case{kWindowHann, 65536, -50},
                         Case{kWindowFlatTop, 32768, -110}, Case{kWindowTukey, 65536, -60}}) {
        SCOPED_TRACE(c.window);
        SpectrumSettings settings = Settings();
        settings.fftSize = kN;
        settings.windowType = c.window;
        settings.fullScale = c.fullScale;
        settings.dbfsScale = 1;
        std::vector<double> power(kN);
        power[64] = FullScaleBinPower(kN, WindowCoherentGain(c.window, kN), c.fullScale) * std::pow(10, c.labelled / 10.0);
        const Sink sink = Draw(settings, power);

        const std::vector<const Sink::Line*> levelLines = LinesIn(sink, sonarith::kRed);
        // From the floor to the top is just under 90 dB, and the lines shift with the full scale,
        // so their number can vary; the test asks for a least number.
        ASSERT_GE(levelLines.size(), 8u);
        const std::string label = std::to_string(c.labelled);
        // A label may be padded with spaces, so it is compared from its first other character. The
        // npos test has to come first, because substr throws on a start beyond the text.
        const auto text = std::find_if(sink.texts.begin(), sink.texts.end(), [&](const Sink::Text& t) {
            return t.text.find_first_not_of(' ') != std::string::npos && t.text.substr(t.text.find_first_not_of(' ')) == label;
        });
        ASSERT_NE(text, sink.texts.end());
        // A level label's origin lies 4 points below its line, as on the plain dB grid.
        const double lineY = text->origin.y + 4;
        EXPECT_TRUE(std::any_of(levelLines.begin(), levelLines.end(),
                                [&](const Sink::Line* line) { return std::abs(line->from.y - lineY) < 1e-9; }));
        const std::vector<double> levels = TraceLevels(sink);
        EXPECT_NEAR(*std::max_element(levels.begin(), levels.end()), lineY, 1e-9);
        // Every line between the floor and the top of the frequency lines, the unit above them.
        for (const Sink::Line* line : levelLines) {
            EXPECT_GE(line->from.y, kFloor - 1e-9);
            EXPECT_LE(line->from.y, 22.37 * 16.2 + 1e-9);
        }
        EXPECT_TRUE(std::any_of(sink.texts.begin(), sink.texts.end(), [](const Sink::Text& t) { return t.text == "dBFS"; }));
    }
}

} // namespace
