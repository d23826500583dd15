#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/DrawingSink.h"
#include "measure/ResponseTable.h"

// One response the plot draws: its rows (already smoothed), its colour, its legend's name.
struct PlotCurve {
    const std::vector<ResponseRow>* rows;
    sonarith::DrawColor color;
    std::string name;
};

// Where the plot's parts lie in a view of a size: the frequency axis spans startHz to endHz
// across the plot's width, the magnitude panel above the harmonics' panel.
class ResponseGeometry {
public:
    ResponseGeometry(sonarith::ViewSize size, double startHz, double endHz);
    double x(double hz) const;
    double hz(double x) const;
    // True when x is over the plot.
    bool inside(double x) const;
    double left() const { return left_; }
    double right() const { return right_; }

    static constexpr double kLeft = 56;
    static constexpr double kRight = 16;
    static constexpr double kBottom = 26;
    static constexpr double kTop = 28;
    static constexpr double kGap = 22;
    static constexpr double kMagnitudeShare = 0.62;

private:
    double left_;
    double right_;
    double startHz_;
    double endHz_;
};

// The response plot: the first curve is the current run's; its THD (HD2 to HD5 as far as
// the sweep reaches), HD2 and HD3 are drawn in the lower panel, every curve's magnitude in the upper one (40 dB tall, its top a multiple of 5 dB
// above the first curve's highest point), each named in the legend, and a vertical cursor at
// cursorHz when there is one.
void DrawResponsePlot(sonarith::DrawingSink& sink, sonarith::ViewSize size, const std::vector<PlotCurve>& curves,
                      double startHz, double endHz, std::optional<double> cursorHz);

// A tone's harmonics (H2 upwards, dB re the fundamental) as bars down from 0 dB to -140 dB.
void DrawHarmonicBars(sonarith::DrawingSink& sink, sonarith::ViewSize size, const std::vector<double>& harmonicsDb);
