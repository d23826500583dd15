#include "spectrum/SpectrumDrawing.h"

#include "base/AudioFormat.h"
#include "base/DrawingSink.h"
#include "base/NumericConversions.h"
#include "spectrum/SpectrumLevels.h"
#include "spectrum/SpectrumSizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

using sonarith::DrawPoint;
using sonarith::TruncateToInt;

constexpr double kLeftMargin = 50;
constexpr double kRightMargin = 80;
constexpr double kUnitPerHeight = 0.0405;
// Level units: the floor (the −100 dB line) and the step between two level lines (10 dB).
constexpr double kFloorUnits = 1.67;
constexpr double kUnitsPerLevelLine = 2.3;
constexpr int kLevelLines = 10;
constexpr int kLowestLevelDb = -100;
constexpr int kDbPerLevelLine = 10;
// The top of the frequency lines, the −10 dB line: (9 × 2.3 + 1.67) units.
constexpr double kFrequencyLineTopUnits = 22.37;
// A bin sum stands ln(S × s) minus this many units above the bottom.
constexpr double kLevelOffsetUnits = 3;
// The logarithmic axis spans 10^0 … 10^4.3 Hz.
constexpr double kLogDecades = 4.3;
constexpr std::int64_t kPointsPerFrequencyDivision = 50;
constexpr double kFrequencyLineOffset = 2;
constexpr DrawPoint kFrequencyLabelOffset{-10, -18};
constexpr DrawPoint kLevelLabelOffset{-45, -4};
// The dBFS lines' unit stands this far above the highest of them.
constexpr double kLevelUnitOffset = 10;
constexpr double kTraceLineWidth = 0.5;
constexpr double kGridLineWidth = 1.0;
constexpr sonarith::TextStyle kLabelStyle{.pointSize = 11, .bold = true, .kerning = -0.25};
// A column whose bin lies at or beyond N: far below the floor for every N.
constexpr double kBeyondLastBinSum = 1.0;

// Where the frequencies lie along the plot's columns.
struct AxisScale {
    SpectrumPlotGeometry geometry;
    double hzPerColumn; // linear axis
    double logStep;     // decades per column, logarithmic axis
};

// What every column of one trace shares.
struct TraceScale : AxisScale {
    double binWidth;      // Hz
    double normalisation; // s
};

// 4^−(log2 N − 9), which is (512 ÷ N)².
double Normalisation(std::size_t n)
{
    return std::pow(4.0, -(std::log(double(n)) / std::numbers::ln2 - 9));
}

double LevelUnits(double binSum, double normalisation)
{
    return std::log(binSum * normalisation) - kLevelOffsetUnits;
}

AxisScale MakeAxisScale(sonarith::ViewSize size, const SpectrumSettings& settings)
{
    AxisScale scale;
    scale.geometry = SpectrumGeometry(size);
    const double width = double(scale.geometry.width);
    scale.hzPerColumn = (settings.endHz - settings.startHz) / width;
    scale.logStep = kLogDecades / width;
    return scale;
}

TraceScale MakeTraceScale(sonarith::ViewSize size, const SpectrumSettings& settings, std::size_t n)
{
    return {MakeAxisScale(size, settings), sonarith::kSampleRate / double(n), Normalisation(n)};
}

struct Bins {
    double sum = 0;
    double strongest = 0;
};

// The bins from..to, both included, as far as they exist: the axis may ask for bins below 0
// (a negative start, or a frequency beyond the 32-bit bin range), which hold nothing.
Bins SumBins(std::span<const double> power, std::int32_t from, std::int32_t to)
{
    Bins bins;
    for (std::int64_t k = std::max(from, 0); k <= to; ++k) {
        bins.sum += power[std::size_t(k)];
        bins.strongest = std::max(bins.strongest, power[std::size_t(k)]);
    }
    return bins;
}

// Visits the trace's columns L … R − 1 in order with (p, the column's frequency, its level,
// its bins) until visit returns false. A column sums the bins from the previous column's
// running frequency up to its own, so the frequency it shows is the previous one (startHz for
// the first). Consecutive columns share their boundary bin, which counts in both; a column
// whose bin lies below the previous one's sums nothing.
template <typename Visit>
void WalkColumns(const TraceScale& scale, const SpectrumSettings& settings, std::span<const double> power,
                 Visit visit)
{
    const SpectrumPlotGeometry& geometry = scale.geometry;
    const std::int64_t n = std::int64_t(power.size());
    std::int32_t prev = TruncateToInt<std::int32_t>(settings.startHz / scale.binWidth);
    double f = settings.startHz;
    double from = f;
    for (std::int64_t p = geometry.left; p < geometry.right; ++p) {
        if (settings.logMode)
            f = std::pow(10.0, double(p - geometry.left) * scale.logStep);
        const std::int32_t b = TruncateToInt<std::int32_t>(f / scale.binWidth);
        Bins bins;
        if (b >= n)
            bins.sum = kBeyondLastBinSum;
        else if (prev <= b)
            bins = SumBins(power, prev, b);
        // A sum of 0 (or anything below the floor) lies on the floor.
        const double level = std::max(geometry.floor, geometry.unit * LevelUnits(bins.sum, scale.normalisation));
        if (!visit(p, from, level, bins))
            return;
        from = f;
        f = f + scale.hzPerColumn;
        prev = b;
    }
}

void DrawTrace(sonarith::DrawingSink& sink, const TraceScale& scale, const SpectrumSettings& settings,
               std::span<const double> power)
{
    const double floor = scale.geometry.floor;
    if (settings.fillMode) {
        WalkColumns(scale, settings, power, [&](std::int64_t p, double, double level, const Bins&) {
            sink.fillRect(double(p), floor, 1, level - floor, sonarith::kGreen);
            return true;
        });
        return;
    }
    std::vector<DrawPoint> path;
    path.reserve(std::size_t(scale.geometry.width));
    WalkColumns(scale, settings, power, [&](std::int64_t p, double, double level, const Bins&) {
        path.push_back({double(p), level});
        return true;
    });
    sink.strokePolyline(path, kTraceLineWidth, sonarith::kGreen);
}

void DrawFrequencyGrid(sonarith::DrawingSink& sink, const AxisScale& scale, const SpectrumSettings& settings,
                       sonarith::DrawColor labelColor)
{
    const SpectrumPlotGeometry& geometry = scale.geometry;
    // A plot narrower than one division has no spacing to draw lines at.
    const std::int64_t divisions = geometry.width / kPointsPerFrequencyDivision;
    if (divisions <= 0)
        return;
    const double spacing = double(geometry.width) / double(divisions);
    const double top = kFrequencyLineTopUnits * geometry.unit;
    char label[16];
    for (std::int64_t k = 0; k <= divisions; ++k) {
        const double offset = double(k) * spacing;
        const double x = geometry.left + offset;
        sink.strokeLine({x + kFrequencyLineOffset, top}, {x + kFrequencyLineOffset, geometry.floor}, kGridLineWidth,
                        sonarith::kWhite);
        // The logarithmic labels take the next division's offset less L, as the axis has always
        // been labelled.
        const double hz = settings.logMode
                              ? std::pow(10.0, (double(k + 1) * spacing - geometry.left) * scale.logStep)
                              : scale.hzPerColumn * offset + settings.startHz;
        std::snprintf(label, sizeof label, "%d", TruncateToInt<std::int32_t>(hz));
        sink.drawText({x + kFrequencyLabelOffset.x, geometry.floor + kFrequencyLabelOffset.y}, label, kLabelStyle,
                      labelColor);
    }
}

void DrawLevelLine(sonarith::DrawingSink& sink, const SpectrumPlotGeometry& geometry, double y, const char* label,
                   sonarith::DrawColor labelColor)
{
    sink.strokeLine({geometry.left + 1.0, y}, {geometry.right + 1.0, y}, kGridLineWidth, sonarith::kRed);
    sink.drawText({geometry.left + kLevelLabelOffset.x, y + kLevelLabelOffset.y}, label, kLabelStyle, labelColor);
}

void DrawLevelGrid(sonarith::DrawingSink& sink, const SpectrumPlotGeometry& geometry, sonarith::DrawColor labelColor)
{
    char label[16];
    for (int j = 0; j < kLevelLines; ++j) {
        const double y = (j * kUnitsPerLevelLine + kFloorUnits) * geometry.unit;
        std::snprintf(label, sizeof label, "%4d dB", kLowestLevelDb + kDbPerLevelLine * j);
        DrawLevelLine(sink, geometry, y, label, labelColor);
    }
}

// The level units at which a bin holding a full-scale sine stands: ln(P s) − 3 with P its
// power, the same for every N, since s takes N out again.
double FullScaleUnits(const SpectrumSettings& settings)
{
    const std::int32_t n = SpectrumBlockLength(settings.fftSize);
    const double power = FullScaleBinPower(n, WindowCoherentGain(settings.windowType, n), settings.fullScale);
    return LevelUnits(power, Normalisation(std::size_t(n)));
}

// The multiples of 10 dBFS from the floor up to the top of the frequency lines, numbers only,
// with the unit once above them.
void DrawDbfsLevelGrid(sonarith::DrawingSink& sink, const SpectrumPlotGeometry& geometry,
                       const SpectrumSettings& settings, sonarith::DrawColor labelColor)
{
    const double zeroDbfs = FullScaleUnits(settings);
    const double unitsPerLine = kDbPerLevelLine * std::numbers::ln10 / 10;
    const double lowest = std::ceil((kFloorUnits - zeroDbfs) / unitsPerLine);
    const double highest = std::floor((kFrequencyLineTopUnits - zeroDbfs) / unitsPerLine);
    if (!(lowest <= highest))
        return;
    char label[16];
    for (double j = lowest; j <= highest; ++j) {
        std::snprintf(label, sizeof label, "%4d", TruncateToInt<std::int32_t>(j * kDbPerLevelLine));
        DrawLevelLine(sink, geometry, (zeroDbfs + j * unitsPerLine) * geometry.unit, label, labelColor);
    }
    const double top = (zeroDbfs + highest * unitsPerLine) * geometry.unit;
    sink.drawText({geometry.left + kLevelLabelOffset.x, top + kLevelUnitOffset}, "dBFS", kLabelStyle, labelColor);
}

} // namespace

SpectrumPlotGeometry SpectrumGeometry(sonarith::ViewSize size)
{
    SpectrumPlotGeometry geometry;
    geometry.left = TruncateToInt<std::int32_t>(kLeftMargin);
    geometry.right = TruncateToInt<std::int32_t>(size.width - kRightMargin);
    geometry.width = std::int64_t(geometry.right) - geometry.left;
    geometry.unit = kUnitPerHeight * size.height;
    geometry.floor = kFloorUnits * geometry.unit;
    return geometry;
}

void DrawSpectrum(sonarith::DrawingSink& sink, sonarith::ViewSize size, const SpectrumSettings& settings,
                  std::span<const double> power)
{
    DrawSpectrumTrace(sink, size, settings, power);
    DrawSpectrumGrid(sink, size, settings);
}

void DrawSpectrumTrace(sonarith::DrawingSink& sink, sonarith::ViewSize size, const SpectrumSettings& settings,
                       std::span<const double> power)
{
    sink.fillRect(0, 0, size.width, size.height, sonarith::kBlack);
    const TraceScale scale = MakeTraceScale(size, settings, power.size());
    if (scale.geometry.width > 0)
        DrawTrace(sink, scale, settings, power);
}

void DrawSpectrumGrid(sonarith::DrawingSink& sink, sonarith::ViewSize size, const SpectrumSettings& settings)
{
    if (!settings.gridMode)
        return;
    const AxisScale scale = MakeAxisScale(size, settings);
    const sonarith::DrawColor labelColor{settings.labelGrey, settings.labelGrey, settings.labelGrey, 1};
    DrawFrequencyGrid(sink, scale, settings, labelColor);
    if (settings.dbfsScale)
        DrawDbfsLevelGrid(sink, scale.geometry, settings, labelColor);
    else
        DrawLevelGrid(sink, scale.geometry, labelColor);
}

std::optional<SpectrumColumn> SpectrumColumnAt(sonarith::ViewSize size, const SpectrumSettings& settings,
                                               std::span<const double> power, std::int64_t p)
{
    const TraceScale scale = MakeTraceScale(size, settings, power.size());
    if (p < scale.geometry.left || p >= scale.geometry.right)
        return std::nullopt;
    std::optional<SpectrumColumn> column;
    WalkColumns(scale, settings, power, [&](std::int64_t at, double f, double level, const Bins& bins) {
        if (at < p)
            return true;
        column = SpectrumColumn{f, level, bins.strongest};
        return false;
    });
    return column;
}

SpectrumFrequencyRange SpectrumShownRange(const SpectrumSettings& settings)
{
    if (settings.logMode)
        return {1.0, std::pow(10.0, kLogDecades)};
    return {std::min(settings.startHz, settings.endHz), std::max(settings.startHz, settings.endHz)};
}
