/*
 * Draws a ScopeView into a recording sink and checks the recorded shapes and the log lines.
 * PlotControls supplies the sweep and fixed settings, PlotFixture joins it to a fresh Scope and a
 * sized view, and Draw returns a new recording at each call. Nothing is published to the capture
 * here, so the drawings show the zero frame it starts with; what varies is the sweep, the view's
 * size and the number of redraw requests.
 */
#include <QCoreApplication>

#include <memory>

#include <gtest/gtest.h>

#include "scope/ScopeCursor.h"
#include "scope/ScopeView.h"
#include "support/LogCapture.h"
#include "support/RecordingDrawingSink.h"

namespace {

// The window's controls as the plot reads them, with any getSweep value.
class PlotControls final : public ScopeControls {
public:
    double getSweep() const override { return sweep; }
    double getRange(int) const override { return 1; }
    double getOffset(int) const override { return 0; }
    double getTrigger(int) const override { return 0; }
    std::uint8_t getTriggerPolarity(int) const override { return 0; }
    std::uint8_t getInvert(int) const override { return 0; }

    double sweep = 1000;
};

struct PlotFixture {
    PlotFixture(int width, int height)
    {
        view.resize(width, height);
        view.setScope(capture->capture, controls);
    }

    RecordingDrawingSink Draw()
    {
        RecordingDrawingSink sink;
        view.draw(sink);
        return sink;
    }

    // Declared before the view, so that on destruction the view goes first and the capture and
    // controls it was given outlive it.
    std::unique_ptr<Scope> capture = std::make_unique<Scope>();
    PlotControls controls;
    ScopeView view;
};

TEST(ScopeViewTest, BeforeTheFirstPublishBothTracesAreFlatOnTheirBaselines)
{
    // The view limits the sweep itself: 5 is raised to 10 points and 50000 is cut to 10000.
    const struct {
        double sweep;
        std::size_t points;
    } cases[] = {{1000.0, 1000}, {5.0, 10}, {50000.0, 10000}};
    PlotFixture plot(500, 400);
    for (const auto& c : cases) {
        plot.controls.sweep = c.sweep;
        LogCapture log;
        const RecordingDrawingSink drawn = plot.Draw();

        ASSERT_EQ(drawn.rects.size(), 1u);
        EXPECT_EQ(drawn.rects[0].width, 500);
        EXPECT_EQ(drawn.rects[0].height, 400);
        EXPECT_EQ(drawn.rects[0].color, sonarith::kBlack);
        ASSERT_EQ(drawn.polylines.size(), 2u);
        // Three quarters and one quarter of the height 400, channel 0 being the upper trace.
        const double baselines[] = {300, 100};
        for (int channel = 0; channel < 2; ++channel) {
            const RecordingDrawingSink::Polyline& trace = drawn.polylines[std::size_t(channel)];
            EXPECT_EQ(trace.lineWidth, 0.5);
            EXPECT_EQ(trace.color, sonarith::kGreen);
            ASSERT_EQ(trace.points.size(), c.points) << c.sweep;
            for (const sonarith::DrawPoint& point : trace.points)
                ASSERT_EQ(point.y, baselines[channel]);
            EXPECT_EQ(trace.points.front().x, 0);
            // The width is divided by the number of points, so the last point lies one step short
            // of the edge: 1000 points over 500 give steps of 0.5 and end at 499.5.
            EXPECT_EQ(trace.points.back().x, 500.0 / double(c.points) * double(c.points - 1));
        }
        // No trigger in a frame of zeros: both channels draw their zero held frames, and say so.
        const std::string line = "triggerBase " + std::to_string(22060 - c.points) + "   displayBuflength " +
                                 std::to_string(c.points);
        EXPECT_EQ(log.Count("ch 0 " + line), 1) << c.sweep;
        EXPECT_EQ(log.Count("ch 1 " + line), 1) << c.sweep;
    }
    // The same view goes back from 10000 points to 1000, so the limit must leave nothing behind.
    plot.controls.sweep = 1000;
    EXPECT_EQ(plot.Draw().polylines[0].points.back().x, 499.5);
}

TEST(ScopeViewTest, AViewOfNoWidthOrHeightDrawsAndReadsNothing)
{
    for (const auto& [width, height] : {std::pair{0, 400}, {500, 0}}) {
        PlotFixture plot(width, height);
        LogCapture log;
        const RecordingDrawingSink drawn = plot.Draw();
        EXPECT_TRUE(drawn.rects.empty() && drawn.polylines.empty());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(plot.view.picture().isNull());
    }
    // Both traces hold samples, so it is the empty view alone that makes the cursor read nothing.
    const std::array<ScopeTrace, 2> traces{ScopeTrace{0, 0, {1, 2, 3}}, ScopeTrace{1, 0, {4, 5, 6}}};
    EXPECT_FALSE(ReadScopeCursor(traces, {0, 400}, {0, 300}));
    EXPECT_FALSE(ReadScopeCursor(traces, {500, 0}, {250, 0}));
}

TEST(ScopeViewTest, RedrawRequestsBetweenTwoPaintsMakeOneDrawing)
{
    PlotFixture plot(500, 400);
    plot.view.show();
    // Lets the paint that show() asks for run before the log opens, so that it is not counted
    // below.
    QCoreApplication::processEvents();
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        plot.view.setNeedsDisplay();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.CountStartingWith("ch 0 triggerBase"), 1);
    EXPECT_EQ(log.CountStartingWith("ch 1 triggerBase"), 1);
}

} // namespace
