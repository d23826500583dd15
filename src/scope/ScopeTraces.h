#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/DrawingSink.h"
#include "scope/ScopeCapture.h"
#include "scope/ScopeControls.h"

// What one drawing of the scope's plot shows, worked out without a painter: for each channel
// the trigger search picks the samples, then the view's size places them. The scope window
// paints these points (see ScopeTracePoints for its y direction); sonarith-cli scope writes
// these samples.

inline constexpr std::int32_t kScopeShortestTrace = 10;
inline constexpr std::int32_t kScopeLongestTrace = 10000;

// A trace drawn from the held frame reads past the frame's end, where the held buffer holds
// zeros, when it has grown since the frame was held.
static_assert(kScopeFrameLength + kScopeLongestTrace <= kScopeHeldLength);

// The samples per trace for a getSweep value: truncated toward zero, then limited to
// 10 ... 10000 (a value that is not a number gives 10).
std::int32_t ScopeTraceLength(double sweep);

// One channel's trace in one drawing.
struct ScopeTrace {
    int channel = 0;
    std::int32_t triggerBase = 0;       // the position of samples[0] in the buffer drawn from
    std::vector<std::int16_t> samples;  // the samples drawn, one per point
    bool fired = false;                 // drawn from the published frame, not the held one
};

// Channel 0's or 1's trace: the trigger search from `start` at the trace length of
// controls.getSweep(), with the channel's trigger level and polarity (which logs the
// search's line), then the trace length of samples from the base it returned, in the
// published frame or the held one.
ScopeTrace TraceScopeChannel(ScopeCapture& capture, const ScopeControls& controls, int channel,
                             std::int32_t start);

// One drawing's two traces, in the plot's order: channel 0 searched from position 0, then
// channel 1 from the base channel 0's trace was drawn from.
std::array<ScopeTrace, 2> TraceScope(ScopeCapture& capture, const ScopeControls& controls);

// The trace as a polyline through one point per sample, in a view of this size whose y grows
// upward from its bottom edge: x from 0 in steps of width / samples, y the sample at a
// quarter of the height per 35000 sample units from the channel's baseline (three quarters
// of the height for channel 0, one quarter for channel 1) moved by controls.getOffset().
// A painter whose y grows downward draws each point at height - y.
std::vector<sonarith::DrawPoint> ScopeTracePoints(const ScopeTrace& trace, const ScopeControls& controls,
                                         sonarith::ViewSize view);
