#include "ui/PainterDrawingSink.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A white line of width 1 on black, in a 20 × 20 picture.
QImage LineImage(sonarith::DrawPoint from, sonarith::DrawPoint to)
{
    return PaintedImage(20, 20, [&](sonarith::DrawingSink& sink) {
        sink.fillRect(0, 0, 20, 20, sonarith::kBlack);
        sink.strokeLine(from, to, 1, sonarith::kWhite);
    });
}

TEST(PainterDrawingSink, ALevelOrUprightLineEndsWhereItIsDrawnTo)
{
    // Level at y = 10 (device row 9.5 … 10.5 is covered half by rows 9 and 10): x 5 … 15.
    const QImage level = LineImage({5, 10.5}, {15, 10.5});
    for (int x = 0; x < 20; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(level.pixel(x, 9), x >= 5 && x < 15 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    // Upright at x = 7.5, from y 4 up to y 16: device rows 4 … 15.
    const QImage upright = LineImage({7.5, 4}, {7.5, 16});
    for (int y = 0; y < 20; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(upright.pixel(7, y), y >= 4 && y < 16 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
}

} // namespace
