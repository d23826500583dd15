#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LevelLines.h"
#include "RunEventsUntil.h"
#include "support/LogCapture.h"
#include "waterfall/WaterfallImage.h"
#include "waterfall/WaterfallSettings.h"
#include "waterfall/WaterfallView.h"

namespace {

constexpr int kLines = 400;
constexpr int kRequestsPerLine = 20;

class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// The engine's thread paints lines and asks for a redraw after each, many times over, while
// the GUI thread repaints from the image: no data race (ThreadSanitizer), no more than one
// repaint per display refresh however many requests come, a copy that holds every line, and a
// request made when none is pending answered with a repaint.
TEST(WaterfallViewHandoff, TheInputThreadPaintsWhileTheViewRepaints)
{
    LogCapture quiet;  // the painter logs every line
    WaterfallSettings settings;
    SetGreyLevels(settings);
    WaterfallView view;
    view.myinit(settings);
    view.resize(300, 120);
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.show();
    ASSERT_TRUE(RunEventsUntil([&] { return counter.paints > 0; }));  // the view has its bounds

    std::vector<std::vector<double>> lines;
    for (int j = 0; j < kLines; ++j)
        lines.push_back(LineAtIndex(LevelOfLine(j)));
    const int paintsBefore = counter.paints;
    QElapsedTimer elapsed;
    elapsed.start();
    std::atomic<bool> done{false};
    std::thread input([&] {
        for (const std::vector<double>& line : lines) {
            view.image().drawFFTLine(line.data(), int(line.size()), 1, 1);
            for (int r = 0; r < kRequestsPerLine; ++r)
                view.setNeedsDisplay();
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
        }
        done = true;
    });
    RunEventsUntil([&] { return done.load(); }, 20000);
    const double seconds = elapsed.elapsed() / 1000.0;
    input.join();
    const int paints = counter.paints - paintsBefore;

    const double refreshHz = view.screen()->refreshRate() > 1 ? view.screen()->refreshRate() : 60;
    EXPECT_GT(paints, 2);
    EXPECT_LE(paints, seconds * refreshHz * 1.1 + 2) << "over " << seconds << " s";
    EXPECT_LT(paints, kLines);

    RunEventsFor(100);  // the last requests' repaint
    QImage shown = view.grab().toImage();
    EXPECT_EQ(qRed(shown.pixel(view.width() - 1, 0)), LevelOfLine(kLines - 1));
    EXPECT_EQ(qRed(shown.pixel(view.width() - 2, view.height() - 1)), LevelOfLine(kLines - 2));

    // One more line and one request, the repaints settled: the request is answered.
    const int paintsSettled = counter.paints;
    const std::vector<double> last = LineAtIndex(LevelOfLine(kLines));
    view.image().drawFFTLine(last.data(), int(last.size()), 1, 1);
    view.setNeedsDisplay();
    ASSERT_TRUE(RunEventsUntil([&] { return counter.paints > paintsSettled; }));
    shown = view.grab().toImage();
    EXPECT_EQ(qRed(shown.pixel(view.width() - 1, 0)), LevelOfLine(kLines));
}

} // namespace
