/*
 * Paints one drawing in a fixed order: the black field first, since it covers what was there, then
 * the traces.
 */
#include "scope/ScopeDrawing.h"

#include <vector>

namespace {

constexpr double kTraceLineWidth = 0.5;

} // namespace

void DrawScope(sonarith::DrawingSink& sink, const std::array<ScopeTrace, 2>& traces, const ScopeControls& controls,
               sonarith::ViewSize view)
{
    if (!(view.width > 0 && view.height > 0))
        return;
    sink.fillRect(0, 0, view.width, view.height, sonarith::kBlack);
    for (const ScopeTrace& trace : traces) {
        const std::vector<sonarith::DrawPoint> points = ScopeTracePoints(trace, controls, view);
        // A trace has no samples before the first drawing, which leaves the plain field.
        if (!points.empty())
            sink.strokePolyline(points, kTraceLineWidth, sonarith::kGreen);
    }
}
