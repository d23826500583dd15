/*
 * Checks StrokeThinPolyline by the pixels it leaves, with Qt's own antialiased stroke as the
 * measure. Stroke and QtStroke draw the same points in green on black; Ink then compares how much
 * colour was laid, and StrayPixels where it lies. Other tests cover joins, scaled and
 * premultiplied images, coordinates far outside or not numbers, and a child widget inside a
 * window. The last one gives painters the function must refuse, by returning false with the image
 * unchanged.
 */
#include "ui/ThinPolyline.h"

#include "support/ImageDifference.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr QSize kImageSize(200, 120);

QImage BlackImage(QImage::Format format = QImage::Format_RGB32, double pixelRatio = 1)
{
    // kImageSize is in points; at ratio 2 the image has 400 by 240 pixels.
    QImage image(kImageSize * pixelRatio, format);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    return image;
}

// Whether the stroke was drawn here; the image is painted on with an antialiased painter
// that `prepare` may change first.
bool Stroke(QImage& image, const std::vector<QPointF>& points, double lineWidth,
            const std::function<void(QPainter&)>& prepare = {})
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs after the hint is set, so a case can switch antialiasing off again.
    if (prepare)
        prepare(painter);
    return StrokeThinPolyline(painter, points, lineWidth, Qt::green);
}

QImage QtStroke(const std::vector<QPointF>& points, double lineWidth)
{
    QImage image = BlackImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::green, lineWidth));
    painter.drawPolyline(points.data(), int(points.size()));
    return image;
}

// The green of every pixel, in whole pixels of colour.
double Ink(const QImage& image)
{
    // Partly covered pixels count by their share, so the sum is the area of the line: 180 long and
    // 0.5 wide gives about 90.
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGreen(image.pixel(x, y)) / 255.0;
    return ink;
}

// The pixels of `a` with colour that have none within a pixel of them in `b`.
int StrayPixels(const QImage& a, const QImage& b)
{
    // Works one way only: colour that b has and a lacks is not counted, so the test calls it in
    // both directions.
    int stray = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qGreen(a.pixel(x, y)) == 0)
                continue;
            bool near = false;
            // Looks at the 3 by 3 block around the pixel and stops at the first colour; valid()
            // keeps the look-up inside b at the edges.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && qGreen(b.pixel(x + dx, y + dy)) > 0;
            stray += !near;
        }
    return stray;
}

struct Shape {
    const char* name;
    std::vector<QPointF> points;
    double lineWidth;
};

} // namespace

TEST(ThinPolylineTest, ALineLaysItsWidthOfColourAlongItsLengthWhereQtsStrokeLies)
{
    const std::vector<Shape> shapes{
        {"level", {{10.3, 40.5}, {190.3, 40.5}}, 0.5},
        {"upright", {{60.5, 5.2}, {60.5, 115.2}}, 1},
        {"diagonal", {{10, 10}, {110, 110}}, 0.5},
        {"shallow", {{5.7, 100.2}, {195.1, 80.9}}, 0.5},
        {"a noisy trace", {{10, 60}, {11, 90}, {12, 35}, {13, 70}, {14, 68}, {15, 20}, {16, 100}}, 0.5},
        {"back and forth", {{20, 20}, {180, 30}, {25, 40}, {170, 100}}, 1},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        QImage drawn = BlackImage();
        ASSERT_TRUE(Stroke(drawn, shape.points, shape.lineWidth));
        const QImage qt = QtStroke(shape.points, shape.lineWidth);
        double length = 0; // along each segment's longer axis, as both strokes step
        for (std::size_t i = 1; i < shape.points.size(); ++i) {
            const QPointF d = shape.points[i] - shape.points[i - 1];
            // The diagonal from (10, 10) to (110, 110) counts as 100, not 141, so at width 0.5 its
            // ink should be about 50.
            length += std::max(std::abs(d.x()), std::abs(d.y()));
        }
        // Where the line crosses itself, colour over colour adds less than its share.
        if (shape.points.size() == 2) {
            // For the level line this is 90, give or take 1.8.
            EXPECT_NEAR(Ink(drawn), shape.lineWidth * length, 0.02 * shape.lineWidth * length);
        }
        // Holds for the shapes that cross themselves too, since Qt's stroke loses colour there in
        // the same way.
        EXPECT_NEAR(Ink(drawn), Ink(qt), 0.05 * Ink(qt));
        EXPECT_EQ(StrayPixels(drawn, qt), 0);
        // Qt lays a pixel of cap beyond either end.
        EXPECT_LE(StrayPixels(qt, drawn), 2);
    }
}

TEST(ThinPolylineTest, EachJoinIsDrawnOnce)
{
    // Each pair is one line, whole and then split at a point that lies on it: (60.5, 60) is the
    // exact middle of the second. The extra point must not change the picture.
    for (const auto& [whole, split] : {std::pair<std::vector<QPointF>, std::vector<QPointF>>{
                                           {{10.2, 30.5}, {190.2, 30.5}}, {{10.2, 30.5}, {90.2, 30.5}, {190.2, 30.5}}},
                                       {{{40.5, 5}, {80.5, 115}}, {{40.5, 5}, {60.5, 60}, {80.5, 115}}}}) {
        QImage one = BlackImage();
        QImage two = BlackImage();
        ASSERT_TRUE(Stroke(one, whole, 0.5));
        ASSERT_TRUE(Stroke(two, split, 0.5));
        // A join drawn twice would be a half again as green; a step of rounding is not.
        EXPECT_LE(LargestChannelDifference(one, two), 1);
    }
}

TEST(ThinPolylineTest, ALineOnAScaledDeviceIsAsWideInDevicePixels)
{
    // At two device pixels a point, a half-point line is one device pixel wide: full green.
    QImage image = BlackImage(QImage::Format_RGB32, 2);
    // Height 20.25 is 40.5 in device pixels, the middle of row 40, so the line covers that row
    // exactly. It runs from 20 to 180, hence an ink of 160; the loop leaves out the end pixels,
    // where the cover may round.
    ASSERT_TRUE(Stroke(image, {{10, 20.25}, {90, 20.25}}, 0.5));
    EXPECT_NEAR(Ink(image), 160, 1);
    for (int x = 21; x < 179; ++x)
        EXPECT_EQ(image.pixel(x, 40), qRgb(0, 255, 0)) << x;
}

TEST(ThinPolylineTest, APremultipliedImageStaysPremultiplied)
{
    QImage image = BlackImage(QImage::Format_ARGB32_Premultiplied);
    // Starts clear instead of black, so that alpha comes from the stroke alone.
    image.fill(Qt::transparent);
    ASSERT_TRUE(Stroke(image, {{10, 60}, {11, 90}, {12, 35}, {150, 70}}, 0.5));
    bool painted = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // For this format pixel() returns the stored value. Pure green premultiplied has green
            // equal to alpha: half covered, both are about 128.
            ASSERT_EQ(qAlpha(pixel), qGreen(pixel)) << x << "," << y;
            painted = painted || qAlpha(pixel) > 0;
        }
    // An image left empty would pass the comparison above, as 0 equals 0.
    EXPECT_TRUE(painted);
}

TEST(ThinPolylineTest, NothingIsWrittenBeyondTheImage)
{
    // Far too large for an int, so a stroke that converted such a coordinate before clipping it
    // would go wrong.
    constexpr double kHuge = 1e300;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    QImage image = BlackImage();
    // The first segment passes through (100, 60). The last, at height 119.9 and half a point wide,
    // spans 119.65 to 120.15, so part of it falls below the last row, 119, and both its ends lie
    // outside the image.
    ASSERT_TRUE(Stroke(image,
                       {{-50, -50}, {250, 170}, {-kHuge, 60}, {kHuge, 60}, {100, kNaN}, {100, 10}, {100, -kHuge},
                        {-3, 119.9}, {203, 119.9}},
                       0.5));
    // The lines that cross the image are drawn across it, the rest leave it alone.
    EXPECT_GT(qGreen(image.pixel(100, 60)), 0);
    EXPECT_GT(qGreen(image.pixel(0, 119)), 0);
    EXPECT_GT(qGreen(image.pixel(199, 119)), 0);
}

TEST(ThinPolylineTest, AWidgetsStrokeStaysInsideTheWidget)
{
    // A view inside a white window strokes a line that runs far beyond it.
    struct View : QWidget {
        using QWidget::QWidget;
        // Carries the result out of paintEvent, which can't return it.
        bool drawn = false;
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::black);
            painter.setRenderHint(QPainter::Antialiasing);
            // In the window's coordinates this runs from (-50, -10) to (350, 150). It would cross
            // the white on both sides of the view, from (0, 10) to (200, 90), if only the window's
            // edge stopped it.
            drawn = StrokeThinPolyline(painter, std::vector<QPointF>{{-100, -40}, {300, 120}}, 1, Qt::green);
        }
    };
    QWidget window;
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    window.resize(kImageSize);
    View view(&window);
    view.setGeometry(50, 30, 100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Paints at once, so drawn is set before it is checked.
    view.repaint();
    ASSERT_TRUE(view.drawn);

    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Equal sizes mean one device pixel a point, so the view's geometry can be compared with pixel
    // positions directly.
    ASSERT_EQ(shown.size(), kImageSize);
    int inside = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (view.geometry().contains(x, y))
                inside += qGreen(shown.pixel(x, y)) > 0;
            else
                ASSERT_EQ(shown.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
        }
    // The line crosses the view's 100 columns and, being slanted and 1 wide, touches two pixels in
    // many of them.
    EXPECT_GT(inside, 100);
}

TEST(ThinPolylineTest, APainterThatAsksForMoreIsLeftToQt)
{
    const std::vector<QPointF> points{{10, 10}, {100, 100}};
    const QImage untouched = BlackImage();
    struct Case {
        const char* name;
        double lineWidth;
        std::function<void(QPainter&)> prepare;
        QImage::Format format = QImage::Format_RGB32;
    };
    // Each case changes one thing in a stroke that would otherwise be taken. A width of 0 is
    // refused as well: to a QPen it means a line one pixel wide at any scale.
    const std::vector<Case> cases{
        {"wider than a pixel", 1.5, {}},
        {"no width", 0, {}},
        {"a clip", 0.5, [](QPainter& p) { p.setClipRect(0, 0, 50, 50); }},
        {"a rotation", 0.5, [](QPainter& p) { p.rotate(10); }},
        {"another composition mode", 0.5, [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }},
        {"an opacity", 0.5, [](QPainter& p) { p.setOpacity(0.5); }},
        {"no antialiasing", 0.5, [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }},
        {"another pixel format", 0.5, {}, QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = BlackImage(c.format);
        EXPECT_FALSE(Stroke(image, points, c.lineWidth, c.prepare));
        // A refusal must come before the first pixel is written, or a stroke by Qt afterwards
        // would lie over part of this one. The conversion lets the RGB888 case be compared with
        // the same black image.
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), untouched);
    }
}
