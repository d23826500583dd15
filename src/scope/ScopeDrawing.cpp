#include "scope/ScopeDrawing.h"

#include <vector>

namespace {

constexpr double kTraceLineWidth = 0.5;

} // namespace

void DrawScope(sonarith::DrawingSink& sink, const std::array<ScopeTrace, 2>& traces, const ScopeControls& controls,
               ScopeViewSize view)
{
    if (!(view.width > 0 && view.height > 0))
        return;
    sink.fillRect(0, 0, view.width, view.height, sonarith::kBlack);
    std::vector<sonarith::DrawPoint> path;
    for (const ScopeTrace& trace : traces) {
        const std::vector<ScopePoint> points = ScopeTracePoints(trace, controls, view);
        if (points.empty())
            continue;
        path.assign(points.size(), {});
        for (std::size_t i = 0; i < points.size(); ++i)
            path[i] = {points[i].x, points[i].y};
        sink.strokePolyline(path, kTraceLineWidth, sonarith::kGreen);
    }
}
