#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scope/ScopeTraces.h"

namespace {

// The window's controls as the plot reads them.
class PlotControls : public ScopeControls {
public:
    double getSweep() const override { return sweep; }
    double getRange(int) const override { return 1; }
    double getOffset(int channel) const override { return offset[channel ? 1 : 0]; }
    double getTrigger(int) const override { return 0; }
    std::uint8_t getTriggerPolarity(int) const override { return 1; }
    std::uint8_t getInvert(int) const override { return 0; }

    double sweep = 1000;
    double offset[2] = {0, 0};
};

TEST(ScopeTraces, SweepGivesTheTraceLengthWithinItsLimits)
{
    const struct {
        double sweep;
        std::int32_t length;
    } cases[] = {{1000.0, 1000}, {5.0, 10}, {50000.0, 10000}, {999.99, 999}, {-1e300, 10}, {1e300, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(ScopeTraceLength(c.sweep), c.length) << c.sweep;
    EXPECT_EQ(ScopeTraceLength(std::nan("")), 10);
}

TEST(ScopeTraces, PointsSitOnTheChannelsBaselinesAQuarterHeightPer35000)
{
    PlotControls controls;
    const ScopeTrace upper{0, 0, std::vector<std::int16_t>(1000, 0)};
    ScopeTrace lower{1, 0, std::vector<std::int16_t>(1000, 0)};
    lower.samples[1] = 32767;
    lower.samples[2] = -17500;

    const std::vector<sonarith::DrawPoint> top = ScopeTracePoints(upper, controls, {500, 400});
    ASSERT_EQ(top.size(), 1000u);
    EXPECT_EQ(top[0].x, 0);
    EXPECT_EQ(top[0].y, 300);
    EXPECT_EQ(top[1].x, 0.5);
    EXPECT_EQ(top[999].x, 499.5);  // one step short of the right edge

    const std::vector<sonarith::DrawPoint> bottom = ScopeTracePoints(lower, controls, {500, 400});
    EXPECT_EQ(bottom[0].y, 100);
    EXPECT_EQ(bottom[1].y, 32767 * (100.0 / 35000) + 100);
    EXPECT_DOUBLE_EQ(bottom[2].y, 50);

    // Offsets move the baselines; a view of no size puts every point at the offset.
    controls.offset[0] = -20;
    controls.offset[1] = 7;
    EXPECT_EQ(ScopeTracePoints(upper, controls, {500, 400})[3].y, 280);
    for (const ScopeTrace& trace : {upper, lower}) {
        for (const sonarith::DrawPoint& point : ScopeTracePoints(trace, controls, {0, 0})) {
            ASSERT_EQ(point.x, 0);
            ASSERT_EQ(point.y, controls.offset[trace.channel]);
        }
    }
}

TEST(ScopeTraces, ATraceOutgrowingItsHeldFrameReadsZerosBeyondIt)
{
    auto capture = std::make_unique<ScopeCapture>();
    auto& frame = capture->displayBuf[0];
    frame.fill(900);
    frame[22030] = -900;  // the one fall, 10 samples before the end of the shortest trace's range
    PlotControls controls;
    controls.sweep = 10;
    ASSERT_EQ(TraceScopeChannel(*capture, controls, 0, 0).triggerBase, 22031);

    frame.fill(900);  // nothing falls any more: the held frame is drawn, now 10000 long
    controls.sweep = 10000;
    const ScopeTrace held = TraceScopeChannel(*capture, controls, 0, 0);
    EXPECT_EQ(held.triggerBase, 22031);
    ASSERT_EQ(held.samples.size(), 10000u);
    EXPECT_EQ(held.samples[18], 900);  // position 22049, the frame's last
    EXPECT_EQ(held.samples[19], 0);
    EXPECT_EQ(held.samples[9999], 0);
}

} // namespace
