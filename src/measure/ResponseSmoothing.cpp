/*
 * Smooths a response with a sliding window and reads a level between its rows. Both need the rows
 * in ascending order of frequency.
 */
#include "measure/ResponseSmoothing.h"

#include <algorithm>
#include <cmath>

std::vector<ResponseRow> SmoothedResponse(const std::vector<ResponseRow>& rows, int fraction)
{
    if (fraction <= 0)
        return rows;
    // The ratio from a row to either edge of its window: for 1/3 octave, 2^(1/6), about 1.122.
    const double halfWidth = std::exp2(0.5 / fraction);
    std::vector<ResponseRow> smoothed = rows;
    std::size_t low = 0;
    std::size_t high = 0;
    double power = 0; // the sum over rows [low, high)
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Both edges only move forward, so each row is added once and removed at most once. The
        // row itself is always inside, which keeps the divisor at 1 or more.
        while (high < rows.size() && rows[high].hz <= rows[i].hz * halfWidth)
            power += std::pow(10.0, rows[high++].magnitudeDb / 10);
        while (rows[low].hz < rows[i].hz / halfWidth)
            power -= std::pow(10.0, rows[low++].magnitudeDb / 10);
        // Subtracting can leave a tiny negative remainder, which would make the logarithm NaN.
        smoothed[i].magnitudeDb = 10 * std::log10(std::max(power, 0.0) / double(high - low));
    }
    return smoothed;
}

std::optional<double> MagnitudeAt(const std::vector<ResponseRow>& rows, double hz)
{
    const auto above = std::lower_bound(rows.begin(), rows.end(), hz,
                                        [](const ResponseRow& row, double wanted) { return row.hz < wanted; });
    if (above == rows.end() || (above == rows.begin() && above->hz > hz))
        return std::nullopt;
    if (above->hz == hz || above == rows.begin())
        return above->magnitudeDb;
    const ResponseRow& below = *(above - 1);
    // Halfway in log frequency: for 200 Hz between rows at 100 and 400 Hz, t is 0.5.
    const double t = std::log(hz / below.hz) / std::log(above->hz / below.hz);
    return below.magnitudeDb + t * (above->magnitudeDb - below.magnitudeDb);
}
