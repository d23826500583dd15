/*
 * Draws a response as two stacked panels on a shared logarithmic frequency axis, or a tone's
 * harmonics as bars, through a drawing sink. ResponseGeometry maps frequency to x and back, and
 * Panel maps decibels to y, so grid, traces and cursor line up as long as they go through the same
 * pair. Heights count upwards from the bottom edge. Nothing is kept between calls: each one paints
 * the background first and then the whole plot.
 */
#include "measure/ResponseDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

using sonarith::DrawColor;
using sonarith::DrawPoint;
using sonarith::TextStyle;

constexpr DrawColor kBackground{0.08f, 0.08f, 0.1f};
constexpr DrawColor kGrid{0.3f, 0.3f, 0.34f};
constexpr DrawColor kLabel{0.75f, 0.75f, 0.78f};
constexpr DrawColor kHd2{1.0f, 0.55f, 0.2f};
constexpr DrawColor kHd3{0.85f, 0.35f, 0.85f};
constexpr DrawColor kThd{0.85f, 0.85f, 0.85f};
constexpr DrawColor kCursor{1, 1, 1, 0.6f};
constexpr TextStyle kLabelStyle{.pointSize = 9, .bold = false};
constexpr double kMagnitudeSpanDb = 40;
constexpr double kMagnitudeStepDb = 5;
constexpr double kHarmonicTopDb = 0;
constexpr double kHarmonicBottomDb = -120;
constexpr double kHarmonicStepDb = 20;
constexpr double kBarsBottomDb = -140;

std::string Decibels(double value)
{
    return std::to_string(int(std::lround(value)));
}

// The thousands are cut, not rounded, so 1500 would read "1k"; the axis passes 1, 2 and 5 times a
// decade, which from 1000 up are whole thousands.
std::string FrequencyLabel(double hz)
{
    return hz >= 1000 ? std::to_string(int(hz / 1000)) + "k" : std::to_string(int(hz));
}

// A trace of the rows: their magnitude, one harmonic (0 is HD2), or the THD of those measured.
enum class Trace { Magnitude, Hd2, Hd3, Thd };

// Gives no value where a harmonic was not measured, which DrawTrace turns into a gap.
std::optional<double> TraceDb(const ResponseRow& row, Trace trace)
{
    switch (trace) {
    case Trace::Magnitude: return row.magnitudeDb;
    case Trace::Hd2: return row.harmonicDb[0];
    case Trace::Hd3: return row.harmonicDb[1];
    case Trace::Thd: {
        // The harmonics' powers summed, as far as the sweep measured them.
        double power = 0;
        for (const std::optional<double>& harmonic : row.harmonicDb)
            if (harmonic)
                power += std::pow(10.0, *harmonic / 10);
        // Two harmonics at -60 dB each sum to about -57 dB. With no harmonic measured the power
        // stays 0, and none is returned instead of the logarithm of zero.
        return power > 0 ? std::optional(10 * std::log10(power)) : std::nullopt;
    }
    }
    return std::nullopt;
}

// A panel: a band of the plot's height with a dB scale.
struct Panel {
    // y() clamps to lowDb and highDb, so a trace that leaves the range runs along the panel's edge
    // instead of into its neighbour. With bottom 26, top 126 and a range of -120 to 0 dB, -60 dB
    // lies at 76.
    double bottom;
    double top;
    double lowDb;
    double highDb;
    double y(double db) const { return bottom + (std::clamp(db, lowDb, highDb) - lowDb) / (highDb - lowDb) * (top - bottom); }
};

void DrawPanel(sonarith::DrawingSink& sink, const ResponseGeometry& geometry, const Panel& panel, double stepDb,
               double startHz, double endHz, const char* unit)
{
    // The small tolerance keeps the top line when repeated adding of the step ends a hair above
    // highDb.
    for (double db = panel.lowDb; db <= panel.highDb + 1e-9; db += stepDb) {
        sink.strokeLine({geometry.left(), panel.y(db)}, {geometry.right(), panel.y(db)}, 0.5, kGrid);
        sink.drawText({4, panel.y(db) - 3}, Decibels(db) + " " + unit, kLabelStyle, kLabel);
    }
    // Walks 1 to 9 times each decade from 1 Hz and skips what is outside the span, giving the
    // usual logarithmic grid; the decades themselves are drawn thicker.
    for (double decade = 1; decade <= endHz; decade *= 10)
        for (int k = 1; k < 10; ++k) {
            const double hz = decade * k;
            if (hz < startHz || hz > endHz)
                continue;
            sink.strokeLine({geometry.x(hz), panel.bottom}, {geometry.x(hz), panel.top}, k == 1 ? 0.8 : 0.3, kGrid);
        }
}

// Strokes the rows as one line for each unbroken run of values, so a missing or infinite value
// leaves a gap and is not bridged. A run of a single point draws nothing.
void DrawTrace(sonarith::DrawingSink& sink, const ResponseGeometry& geometry, const Panel& panel,
               const std::vector<ResponseRow>& rows, Trace trace, DrawColor color)
{
    std::vector<DrawPoint> points;
    for (const ResponseRow& row : rows) {
        const std::optional<double> db = TraceDb(row, trace);
        if (!db || !std::isfinite(*db)) {
            if (points.size() > 1)
                sink.strokePolyline(points, 1.5, color);
            points.clear();
            continue;
        }
        points.push_back({geometry.x(row.hz), panel.y(*db)});
    }
    // The last run has no gap after it to end it, so it is stroked here.
    if (points.size() > 1)
        sink.strokePolyline(points, 1.5, color);
}

} // namespace

// The right edge stays at least one unit past the left, so a very narrow view cannot make hz()
// divide by zero.
ResponseGeometry::ResponseGeometry(sonarith::ViewSize size, double startHz, double endHz)
    : left_(kLeft), right_(std::max(kLeft + 1, size.width - kRight)), startHz_(startHz), endHz_(endHz)
{
}

// Equal ratios take equal widths: with 20 Hz to 20 kHz between x 56 and 356, 200 Hz is a third of
// the way, at 156. Needs positive frequencies and an end that differs from the start.
double ResponseGeometry::x(double hz) const
{
    return left_ + std::log(hz / startHz_) / std::log(endHz_ / startHz_) * (right_ - left_);
}

// The inverse of x(): in the same plot 156 gives 200 Hz back. An x outside the plot gives a
// frequency outside the span; inside() tells the two apart.
double ResponseGeometry::hz(double x) const
{
    return startHz_ * std::pow(endHz_ / startHz_, (x - left_) / (right_ - left_));
}

bool ResponseGeometry::inside(double x) const
{
    return x >= left_ && x <= right_;
}

void DrawResponsePlot(sonarith::DrawingSink& sink, sonarith::ViewSize size, const std::vector<PlotCurve>& curves,
                      double startHz, double endHz, std::optional<double> cursorHz)
{
    sink.fillRect(0, 0, size.width, size.height, kBackground);
    // Written as a negation so that a NaN frequency also ends here, with just the background
    // drawn.
    if (curves.empty() || !(endHz > startHz))
        return;
    const ResponseGeometry geometry(size, startHz, endHz);
    using G = ResponseGeometry;
    // A view 376 high leaves 300 for the panels: the harmonics take 26 to 140 and, above the gap,
    // the magnitude takes 162 to 348.
    const double plotHeight = std::max(1.0, size.height - G::kTop - G::kBottom - G::kGap);
    const double split = G::kBottom + plotHeight * (1 - G::kMagnitudeShare);

    double highest = -1e9;
    for (const ResponseRow& row : *curves.front().rows)
        if (std::isfinite(row.magnitudeDb))
            highest = std::max(highest, row.magnitudeDb);
    // Rounds up to a multiple of 5 dB and adds one more step as headroom: a highest point of 2.3
    // dB gives a top of 10 and a panel from -30 to 10 dB. Without a finite magnitude the top is 5.
    const double topDb = highest > -1e9 ? std::ceil(highest / kMagnitudeStepDb) * kMagnitudeStepDb + kMagnitudeStepDb : 5;
    const Panel magnitude{split + G::kGap, size.height - G::kTop, topDb - kMagnitudeSpanDb, topDb};
    const Panel harmonics{G::kBottom, split, kHarmonicBottomDb, kHarmonicTopDb};

    DrawPanel(sink, geometry, magnitude, kMagnitudeStepDb * 2, startHz, endHz, "dB");
    DrawPanel(sink, geometry, harmonics, kHarmonicStepDb, startHz, endHz, "dB");
    for (double decade = 1; decade <= endHz; decade *= 10)
        for (const int k : {1, 2, 5})
            if (decade * k >= startHz && decade * k <= endHz)
                sink.drawText({geometry.x(decade * k) - 8, 8}, FrequencyLabel(decade * k), kLabelStyle, kLabel);

    // Drawn last to first, so that the first curve ends up on top of the others.
    for (auto curve = curves.rbegin(); curve != curves.rend(); ++curve)
        DrawTrace(sink, geometry, magnitude, *curve->rows, Trace::Magnitude, curve->color);
    DrawTrace(sink, geometry, harmonics, *curves.front().rows, Trace::Thd, kThd);
    DrawTrace(sink, geometry, harmonics, *curves.front().rows, Trace::Hd2, kHd2);
    DrawTrace(sink, geometry, harmonics, *curves.front().rows, Trace::Hd3, kHd3);

    // The legend, along the top.
    double legendX = geometry.left();
    const double legendY = size.height - G::kTop + 9;
    auto legend = [&](DrawColor color, const std::string& name) {
        // Each entry advances legendX by an estimated text width, 6.5 per byte of the name, as the
        // text is not measured: "THD" takes 49.5.
        sink.fillRect(legendX, legendY + 2, 14, 4, color);
        sink.drawText({legendX + 18, legendY}, name, kLabelStyle, kLabel);
        legendX += 30 + 6.5 * double(name.size());
    };
    for (const PlotCurve& curve : curves)
        legend(curve.color, curve.name);
    legend(kThd, "THD");
    legend(kHd2, "HD2");
    legend(kHd3, "HD3");

    // One line from the foot of the lower panel to the top of the upper one, crossing the gap. A
    // cursor outside the span is left out, as it would fall outside the plot.
    if (cursorHz && *cursorHz >= startHz && *cursorHz <= endHz)
        sink.strokeLine({geometry.x(*cursorHz), harmonics.bottom}, {geometry.x(*cursorHz), magnitude.top}, 1, kCursor);
}

void DrawHarmonicBars(sonarith::DrawingSink& sink, sonarith::ViewSize size, const std::vector<double>& harmonicsDb)
{
    sink.fillRect(0, 0, size.width, size.height, kBackground);
    using G = ResponseGeometry;
    const Panel panel{G::kBottom, size.height - G::kTop, kBarsBottomDb, 0};
    const double left = G::kLeft;
    const double right = std::max(left + 1, size.width - G::kRight);
    for (double db = kBarsBottomDb; db <= 0; db += kHarmonicStepDb) {
        sink.strokeLine({left, panel.y(db)}, {right, panel.y(db)}, 0.5, kGrid);
        sink.drawText({4, panel.y(db) - 3}, Decibels(db) + " dB", kLabelStyle, kLabel);
    }
    if (harmonicsDb.empty())
        return;
    // Each harmonic gets an equal slot and its bar the middle 60 % of it: four harmonics across
    // 400 give slots of 100 with bars 60 wide. The empty list has returned by now, so this does
    // not divide by zero.
    const double slot = (right - left) / double(harmonicsDb.size());
    for (std::size_t i = 0; i < harmonicsDb.size(); ++i) {
        const double x = left + slot * double(i);
        // A value that is not finite gets a bar of no height but keeps its slot and label.
        const double top = panel.y(std::isfinite(harmonicsDb[i]) ? harmonicsDb[i] : kBarsBottomDb);
        sink.fillRect(x + slot * 0.2, panel.bottom, slot * 0.6, top - panel.bottom, kHd2);
        // The list starts at the second harmonic, so index 0 is labelled H2.
        sink.drawText({x + slot * 0.5 - 8, 8}, std::string("H").append(std::to_string(i + 2)), kLabelStyle, kLabel);
    }
}
