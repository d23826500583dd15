#pragma once

#include <array>

#include "base/DrawingSink.h"
#include "scope/ScopeTraces.h"

// One drawing of the scope's plot on a sink, in a view of this size (y up): the field filled
// black, then each trace as a green polyline of width 0.5 through its ScopeTracePoints, with
// the offsets the controls give now. A view of no width or height draws nothing.
void DrawScope(sonarith::DrawingSink& sink, const std::array<ScopeTrace, 2>& traces, const ScopeControls& controls,
               sonarith::ViewSize view);
