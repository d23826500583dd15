#pragma once

#include <cmath>
#include <vector>

#include "waterfall/WaterfallSettings.h"

// Lines whose every bin has one level, for tests that tell painted lines apart by their grey.

// The settings the lines are made for: 0 ... 20000 Hz, levels 25 ... 75, grey.
inline void SetGreyLevels(WaterfallSettings& settings)
{
    settings.startHz = 0;
    settings.endHz = 20000;
    settings.minDB = 25;
    settings.maxDB = 75;
    settings.colorPlot = 0;
}

// Line j is painted with grey level index 1 + j % 250, so a copy shows which lines it holds.
inline int LevelOfLine(int j)
{
    return 1 + j % 250;
}

// A line of 1024 bins whose every bin has the level that maps to `index` between levels 25
// and 75.
inline std::vector<double> LineAtIndex(int index)
{
    const double percent = index / 2.55 + 1e-9;
    return std::vector<double>(1024, std::exp((25.0 + percent / 2.0) / 6.25));
}
