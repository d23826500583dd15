#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "scope/ScopeTraces.h"

// What the pointer reads over the scope's plot: the upper half shows channel 0's trace, the
// lower half channel 1's; the sample is the trace's point nearest the pointer's x.
struct ScopeCursorReading {
    int channel = 0;
    std::int32_t index = 0;    // the point's position in the trace
    double milliseconds = 0;   // from the trace's first sample
    std::int16_t sample = 0;   // as drawn, in sample units
    double percentOfFullScale = 0;
};

// The reading at a pointer position in a view of this size (y up, as the plot draws); none
// when the pointer is outside the view, the view has no size, or that trace has no samples.
std::optional<ScopeCursorReading> ReadScopeCursor(const std::array<ScopeTrace, 2>& traces, sonarith::ViewSize view,
                                                  sonarith::DrawPoint pointer);
