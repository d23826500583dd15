/*
 * Maps a pointer position to the nearest trace sample, using the same point spacing as
 * ScopeTracePoints.
 */
#include "scope/ScopeCursor.h"

#include <algorithm>
#include <cmath>

#include "scope/ScopeUnits.h"

std::optional<ScopeCursorReading> ReadScopeCursor(const std::array<ScopeTrace, 2>& traces, sonarith::ViewSize view,
                                                  sonarith::DrawPoint pointer)
{
    // The comparisons are negated so that a NaN size or position also gives no reading.
    if (!(view.width > 0 && view.height > 0) || !(pointer.x >= 0 && pointer.x <= view.width) ||
        !(pointer.y >= 0 && pointer.y <= view.height))
        return std::nullopt;
    const int channel = pointer.y >= view.height / 2 ? 0 : 1;
    const ScopeTrace& trace = traces[channel];
    const auto len = std::int32_t(trace.samples.size());
    if (len == 0)
        return std::nullopt;
    // The points lie width / len apart from x = 0 on.
    const auto nearest = std::int32_t(std::lround(pointer.x / view.width * len));
    // Rounding can give len, one past the last point: x = 100 in width 100 with 10 samples gives
    // 10, limited to 9.
    const std::int32_t index = std::min(nearest, len - 1);
    const std::int16_t sample = trace.samples[std::size_t(index)];
    return ScopeCursorReading{channel, index, ScopeMilliseconds(index), sample, ScopePercentOfFullScale(sample)};
}
