/*
 * Turns a magnitude into a percentage between two levels, and a percentage into a table index.
 * With levels 25 and 75, a magnitude of e^8 has level 50, which gives 50 percent and index 127.
 */
#include "waterfall/WaterfallLevel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kLevelPerNeper = 6.25;
constexpr double kIndexPerPercent = 2.55;
constexpr std::int32_t kTopIndex = 255;

} // namespace

double MagnitudePercentOfRange(double v, float minDB, float maxDB)
{
    // Magnitudes below 1 count as 1, so the logarithm never goes negative.
    const double level = kLevelPerNeper * std::log(std::max(1.0, v));
    const float range = maxDB - minDB;
    const double percent = (level - minDB) * 100.0 / range;
    if (std::isnan(percent))
        return 0.0;
    return std::clamp(percent, 0.0, 100.0);
}

std::int32_t LevelIndex(double percent)
{
    const double scaled = percent * kIndexPerPercent;
    if (!(scaled > 0.0))  // also a percentage that is not a number
        return 0;
    // Capping before the cast keeps large percentages within the integer's range.
    return static_cast<std::int32_t>(std::min(scaled, double(kTopIndex)));
}

double LevelDecibels(double level)
{
    constexpr double kDecibelsPerNeper = 20 / std::numbers::ln10;
    return level * kDecibelsPerNeper / kLevelPerNeper;
}
