/*
 * Picks the samples each channel shows, then turns them into points for a view. TraceScope
 * searches both channels through TraceScopeChannel, which copies the samples out of the capture.
 * ScopeTracePoints needs only that copy, the offsets and the view's size, so a held trace can be
 * drawn again at another size or offset without a new search.
 */
#include "scope/ScopeTraces.h"

#include <algorithm>
#include <utility>

#include "base/NumericConversions.h"
#include "scope/FindTriggerBase.h"

namespace {

// A quarter of the view's height holds 35000 sample units, so a full-scale sample stays
// within its half; channel 1's baseline lies a quarter up, channel 0's three quarters.
constexpr double kQuarter = 0.25;
constexpr double kSampleUnitsPerQuarter = 35000.0;
constexpr double kUpperBaseline = 0.75;

} // namespace

std::int32_t ScopeTraceLength(double sweep)
{
    return std::clamp(sonarith::TruncateToInt<std::int32_t>(sweep), kScopeShortestTrace, kScopeLongestTrace);
}

ScopeTrace TraceScopeChannel(ScopeCapture& capture, const ScopeControls& controls, int channel,
                             std::int32_t start)
{
    const std::int32_t len = ScopeTraceLength(controls.getSweep());
    const TriggerBase found = FindTriggerBase(capture, channel, start, len, controls.getTrigger(channel),
                                              controls.getTriggerPolarity(channel));
    const std::int16_t* first = found.samples + found.triggerBase;
    // The pointer the search returned tells which buffer it chose.
    const bool fired = found.samples == capture.displayBuf[channel].data();
    return {channel, found.triggerBase, std::vector<std::int16_t>(first, first + len), fired};
}

std::array<ScopeTrace, 2> TraceScope(ScopeCapture& capture, const ScopeControls& controls)
{
    ScopeTrace upper = TraceScopeChannel(capture, controls, 0, 0);
    // Starts from the upper trace's base, so channel 0 must be searched first.
    ScopeTrace lower = TraceScopeChannel(capture, controls, 1, upper.triggerBase);
    return {std::move(upper), std::move(lower)};
}

std::vector<sonarith::DrawPoint> ScopeTracePoints(const ScopeTrace& trace, const ScopeControls& controls,
                                         sonarith::ViewSize view)
{
    const std::size_t len = trace.samples.size();
    if (len == 0)
        return {};
    const double quarter = view.height * kQuarter;
    // At height 400 a quarter is 100, so sample 17500 lies 50 above its baseline.
    const double yScale = quarter / kSampleUnitsPerQuarter;
    // Dividing by len puts the last point one step short of the right edge: 10 samples in width
    // 500 end at x = 450.
    const double xStep = view.width / double(len);
    const double baseline =
        controls.getOffset(trace.channel) + (trace.channel == 0 ? view.height * kUpperBaseline : quarter);

    std::vector<sonarith::DrawPoint> points(len);
    for (std::size_t i = 0; i < len; ++i)
        points[i] = {double(i) * xStep, trace.samples[i] * yScale + baseline};
    return points;
}
