#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/RecordingDrawingSink.h"
#include "waterfall/WaterfallBands.h"
#include "waterfall/WaterfallLevel.h"
#include "waterfall/WaterfallScales.h"

namespace {

constexpr double kSpacing = 36;

struct Range {
    double startHz, endHz;
    std::int32_t height;
};

// Ranges as a user sets them: the first run's, a short view, a narrow band, one crossing 0,
// one upside down.
constexpr Range kRanges[] = {
    {0, 20000, 600}, {0, 5000, 97}, {1000, 1001, 400}, {-500, 500, 1024}, {20000, 0, 512}, {440, 22050, 50}};

// Each tick is a round multiple, on the row whose band (the painter's edges) holds it, the
// ticks a step apart and at least the spacing apart in rows, and none of the range's
// multiples left out.
TEST(WaterfallScales, TicksSitOnTheRowsThatHoldTheirFrequencies)
{
    for (const Range& r : kRanges) {
        SCOPED_TRACE(testing::Message() << r.startHz << " ... " << r.endHz << " on " << r.height << " rows");
        const std::vector<FrequencyTick> ticks = FrequencyTicks(r.startHz, r.endHz, r.height, kSpacing);
        ASSERT_FALSE(ticks.empty());
        const double rowHz = RowHz(r.startHz, r.endHz, r.height);
        for (const FrequencyTick& tick : ticks) {
            ASSERT_GE(tick.row, 0);
            ASSERT_LT(tick.row, r.height);
            const double lower = RowEdgeHz(tick.row, rowHz, r.startHz);
            const double upper = RowEdgeHz(tick.row + 1, rowHz, r.startHz);
            EXPECT_LE(std::min(lower, upper), tick.hz) << tick.hz;
            EXPECT_LT(tick.hz, std::max(lower, upper)) << tick.hz;
        }
        if (ticks.size() < 2)
            continue;
        const double step = ticks[1].hz - ticks[0].hz;
        const double decade = std::pow(10.0, std::floor(std::log10(step)));
        const double mantissa = std::round(step / decade);
        EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << step;
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i].hz - ticks[i - 1].hz, step, step * 1e-9);
            EXPECT_GE(std::abs(ticks[i].row - ticks[i - 1].row), kSpacing - 1);
        }
        const double low = std::min(r.startHz, r.endHz), high = std::max(r.startHz, r.endHz);
        EXPECT_LT(ticks.front().hz - step, low);
        EXPECT_GE(ticks.back().hz + step, high);
    }
}

TEST(WaterfallScales, NoTicksForARangeThatIsEmptyOrNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Range cases[] = {{1000, 1000, 600}, {nan, 20000, 600}, {0, nan, 600}, {0, inf, 600},
                           {-inf, 0, 600},    {0, 20000, 0},     {0, 20000, -5}};
    for (const Range& r : cases)
        EXPECT_TRUE(FrequencyTicks(r.startHz, r.endHz, r.height, kSpacing).empty()) << r.startHz << " " << r.endHz;
    // Multiples too large to count up one by one still end: no more ticks than rows.
    EXPECT_LE(FrequencyTicks(1e20, 1e20 + 1e5, 1000, kSpacing).size(), 1000u);
    EXPECT_LE(FrequencyTicks(-1e300, 1e300, 1000, kSpacing).size(), 1000u);
}

TEST(WaterfallScales, TheScaleDrawsEachTickOnTheMiddleOfItsRow)
{
    RecordingDrawingSink sink;
    DrawFrequencyScale(sink, 52, 600, 0, 20000);
    const std::vector<FrequencyTick> ticks = FrequencyTicks(0, 20000, 600, kSpacing);
    ASSERT_EQ(sink.rects.size(), 1u);  // the black ground
    EXPECT_EQ(sink.rects[0].color, sonarith::kBlack);
    ASSERT_EQ(sink.lines.size(), ticks.size());
    ASSERT_EQ(sink.texts.size(), ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(sink.lines[i].from.y, ticks[i].row + 0.5);
        EXPECT_EQ(sink.lines[i].to.y, ticks[i].row + 0.5);
        EXPECT_EQ(sink.lines[i].to.x, 52);
        EXPECT_EQ(sink.texts[i].text, std::to_string(int(ticks[i].hz)));
        EXPECT_GE(sink.texts[i].origin.y, 0);
        EXPECT_LE(sink.texts[i].origin.y, 600 - 12);
    }
    EXPECT_EQ(sink.texts[1].text, "2000");

    RecordingDrawingSink narrow;
    DrawFrequencyScale(narrow, 52, 400, 1000, 1001);
    ASSERT_GE(narrow.texts.size(), 2u);
    EXPECT_EQ(narrow.texts[1].text, "1000.1");
}

// The bar runs from the bottom colour (index 0) to the top one (254, the painter's highest),
// in the table's colours or in grey, in unbroken runs, with the two levels at its ends.
TEST(WaterfallScales, TheLegendShowsThePaintersColoursBetweenItsTwoLevels)
{
    WaterfallColorTable table;
    initColorTable(table);
    for (const bool color : {false, true}) {
        SCOPED_TRACE(color ? "colour" : "grey");
        RecordingDrawingSink sink;
        constexpr int kHeight = 500;
        DrawLevelLegend(sink, 64, kHeight, 25, 75, color, table);
        ASSERT_GE(sink.rects.size(), 3u);
        const auto shown = [&](int index) {
            const LevelRgb rgb = LevelColor(table, color, index);
            return sonarith::DrawColor{rgb.red / 255.0f, rgb.green / 255.0f, rgb.blue / 255.0f};
        };
        double top = 0;
        for (std::size_t i = 1; i < sink.rects.size(); ++i) {
            const RecordingDrawingSink::Rect& run = sink.rects[i];
            EXPECT_EQ(run.y, top);
            const int index = LevelIndex((run.y + 0.5) * 100.0 / kHeight);
            EXPECT_EQ(run.color, shown(index)) << "run at " << run.y;
            if (!color) {
                EXPECT_EQ(run.color.red, run.color.blue);
            }
            top = run.y + run.height;
        }
        EXPECT_EQ(top, kHeight);
        EXPECT_EQ(sink.rects[1].color, shown(0));
        EXPECT_EQ(sink.rects.back().color, shown(254));
        ASSERT_EQ(sink.texts.size(), 2u);
        // In dB of the magnitude: 75 and 25 level units are 104.2 and 34.7 dB.
        EXPECT_EQ(sink.texts[0].text, "104 dB");
        EXPECT_GT(sink.texts[0].origin.y, kHeight - 20);
        EXPECT_EQ(sink.texts[1].text, "35 dB");
        EXPECT_EQ(sink.texts[1].origin.y, 0);
    }
}

TEST(WaterfallScales, ALevelInDecibelsIsTwentyTimesTheMagnitudesLogarithm)
{
    for (const double v : {1.0, 10.0, 1000.0, 162754.79})
        EXPECT_NEAR(LevelDecibels(6.25 * std::log(v)), 20 * std::log10(v), 1e-9) << v;
    EXPECT_NEAR(LevelDecibels(1), 1.3897, 1e-4);
}

} // namespace
