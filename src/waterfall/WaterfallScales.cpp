#include "waterfall/WaterfallScales.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "waterfall/WaterfallBands.h"
#include "waterfall/WaterfallLevel.h"

namespace {

constexpr sonarith::DrawColor kScaleColor{0.85f, 0.85f, 0.85f};
constexpr sonarith::TextStyle kLabelStyle{.pointSize = 8, .bold = false, .kerning = 0};
constexpr double kTickLength = 6;
constexpr double kLabelX = 2;
// A label's line, in units: its middle sits on the tick, and it stays inside the scale.
constexpr double kLabelHeight = 12;

constexpr double kBarX = 8;
constexpr double kBarWidth = 14;
constexpr double kLegendLabelX = kBarX + kBarWidth + 4;

// The round step, 1, 2 or 5 times a power of ten, at or above `least`.
double RoundStep(double least)
{
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= least)
            return multiple * power;
    return 10.0 * power;
}

// The row of a view `height` rows high whose band holds hz, by the painter's edges; -1 when
// none does. Rounding can put hz just across the edge its quotient suggests, so the rows on
// either side are asked too.
std::int32_t RowHolding(double hz, double startHz, double rowHz, std::int32_t height)
{
    const double estimate = std::floor((hz - startHz) / rowHz);
    if (!(estimate > -2.0 && estimate < double(height) + 1.0))
        return -1;
    const auto guess = static_cast<std::int32_t>(estimate);
    for (std::int32_t row = std::max(guess - 1, 0); row <= std::min(guess + 1, height - 1); ++row) {
        const double lower = RowEdgeHz(row, rowHz, startHz);
        const double upper = RowEdgeHz(row + 1, rowHz, startHz);
        if (std::min(lower, upper) <= hz && hz < std::max(lower, upper))
            return row;
    }
    return -1;
}

// Enough decimals to tell ticks a step apart.
int LabelDecimals(double step)
{
    return std::max(0, static_cast<int>(-std::floor(std::log10(step))));
}

double LabelBaseline(double middle, double height)
{
    return std::clamp(middle - kLabelHeight / 2, 0.0, std::max(0.0, height - kLabelHeight));
}

} // namespace

std::vector<FrequencyTick> FrequencyTicks(double startHz, double endHz, std::int32_t height, double minSpacing)
{
    std::vector<FrequencyTick> ticks;
    const double span = std::abs(endHz - startHz);
    if (height <= 0 || !(span > 0.0) || !std::isfinite(span) || !std::isfinite(startHz))
        return ticks;
    const double step = RoundStep(span * minSpacing / height);
    if (!(step > 0.0) || !std::isfinite(step))
        return ticks;
    const double rowHz = RowHz(startHz, endHz, height);
    const double first = std::ceil(std::min(startHz, endHz) / step);
    // The step keeps the ticks rows apart, so there are no more of them than rows; counting
    // them also ends the loop where the multiples are too large to grow by one.
    const double count = std::floor(std::max(startHz, endHz) / step) - first + 1;
    for (std::int32_t n = 0; n < std::min(count, double(height)); ++n) {
        const double hz = (first + n) * step;
        const std::int32_t row = RowHolding(hz, startHz, rowHz, height);
        if (row >= 0)
            ticks.push_back({hz, row});
    }
    return ticks;
}

void DrawFrequencyScale(sonarith::DrawingSink& sink, double width, std::int32_t height, double startHz,
                        double endHz)
{
    sink.fillRect(0, 0, width, height, sonarith::kBlack);
    const std::vector<FrequencyTick> ticks = FrequencyTicks(startHz, endHz, height, 3 * kLabelHeight);
    if (ticks.empty())
        return;
    const int decimals = ticks.size() > 1 ? LabelDecimals(ticks[1].hz - ticks[0].hz) : 0;
    for (const FrequencyTick& tick : ticks) {
        const double y = tick.row + 0.5;
        sink.strokeLine({width - kTickLength, y}, {width, y}, 1, kScaleColor);
        sink.drawText({kLabelX, LabelBaseline(y, height)}, sonarith::FormatText("%.*f", decimals, tick.hz),
                      kLabelStyle, kScaleColor);
    }
}

void DrawLevelLegend(sonarith::DrawingSink& sink, double width, std::int32_t height, float minDB, float maxDB,
                     bool color, const WaterfallColorTable& table)
{
    sink.fillRect(0, 0, width, height, sonarith::kBlack);
    // Row r of the bar shows the percentage of its middle between the two levels; runs of
    // rows with one colour are one rectangle.
    std::int32_t runStart = 0;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::int32_t index = LevelIndex((row + 0.5) * 100.0 / height);
        const bool runEnds = row + 1 == height || LevelIndex((row + 1.5) * 100.0 / height) != index;
        if (!runEnds)
            continue;
        const LevelRgb rgb = LevelColor(table, color, index);
        sink.fillRect(kBarX, runStart, kBarWidth, row + 1 - runStart,
                      {rgb.red / 255.0f, rgb.green / 255.0f, rgb.blue / 255.0f});
        runStart = row + 1;
    }
    // The ends in decibels of the magnitude: Min dB and Max dB count level units, not dB.
    sink.drawText({kLegendLabelX, LabelBaseline(height - kLabelHeight / 2, height)},
                  sonarith::FormatText("%.0f dB", LevelDecibels(maxDB)), kLabelStyle, kScaleColor);
    sink.drawText({kLegendLabelX, 0}, sonarith::FormatText("%.0f dB", LevelDecibels(minDB)), kLabelStyle,
                  kScaleColor);
}
