#include "ui/PainterDrawingSink.h"

#include "ui/ThinPolyline.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPointsPerInch = 72;

QColor ToQColor(sonarith::DrawColor color)
{
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

} // namespace

PainterDrawingSink::PainterDrawingSink(QPainter& painter, double height) : painter_(painter), height_(height)
{
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

void PainterDrawingSink::fillRect(double x, double y, double width, double height, sonarith::DrawColor color)
{
    // y up: the rectangle's bottom edge is at y.
    painter_.fillRect(QRectF(x, deviceY(y + height), width, height).normalized(), ToQColor(color));
}

void PainterDrawingSink::strokeLine(sonarith::DrawPoint from, sonarith::DrawPoint to, double lineWidth,
                                    sonarith::DrawColor color)
{
    // A line ends where it is drawn to (flat caps): a grid's lines meet the frame they are drawn
    // against and go no further. Level and upright lines are the rectangle the pen covers, far
    // cheaper to fill than a stroke is to rasterize.
    const double half = lineWidth / 2;
    if (from.y == to.y) {
        fillRect(std::min(from.x, to.x), from.y - half, std::abs(to.x - from.x), lineWidth, color);
        return;
    }
    if (from.x == to.x) {
        fillRect(from.x - half, std::min(from.y, to.y), lineWidth, std::abs(to.y - from.y), color);
        return;
    }
    painter_.setPen(QPen(ToQColor(color), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter_.drawLine(QPointF(from.x, deviceY(from.y)), QPointF(to.x, deviceY(to.y)));
}

void PainterDrawingSink::strokePolyline(std::span<const sonarith::DrawPoint> points, double lineWidth,
                                        sonarith::DrawColor color)
{
    std::vector<QPointF> device;
    device.reserve(points.size());
    for (const sonarith::DrawPoint& point : points)
        device.emplace_back(point.x, deviceY(point.y));
    // The analysers' traces are thin: drawn straight into the pixels where the painter allows.
    if (StrokeThinPolyline(painter_, device, lineWidth, ToQColor(color)))
        return;
    painter_.setPen(QPen(ToQColor(color), lineWidth));
    painter_.drawPolyline(device.data(), int(device.size()));
}

void PainterDrawingSink::UseTextStyle(const sonarith::TextStyle& style)
{
    if (textStyle_ && textStyle_->pointSize == style.pointSize && textStyle_->bold == style.bold &&
        textStyle_->kerning == style.kerning)
        return;
    QFont font = painter_.font();
    // A point of the plots is a unit of the sink, one pixel of the device, whatever the
    // device's resolution: an image and a screen get text of the same size.
    font.setPointSizeF(style.pointSize * kPointsPerInch / painter_.device()->logicalDpiY());
    font.setBold(style.bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.kerning);
    painter_.setFont(font);
    textStyle_ = style;
    textDescent_ = QFontMetricsF(font).descent();
}

void PainterDrawingSink::drawText(sonarith::DrawPoint origin, std::string_view text, const sonarith::TextStyle& style,
                                  sonarith::DrawColor color)
{
    UseTextStyle(style);
    painter_.setPen(ToQColor(color));
    // The origin is the bottom left of the line: its baseline lies one descent above it.
    painter_.drawText(QPointF(origin.x, deviceY(origin.y) - textDescent_),
                      QString::fromUtf8(text.data(), qsizetype(text.size())));
}

QImage PaintedImage(int width, int height, const std::function<void(sonarith::DrawingSink&)>& draw)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) // no pixels to paint
        return image;
    image.fill(Qt::black); // what the drawing leaves uncovered
    QPainter painter(&image);
    PainterDrawingSink sink(painter, height);
    draw(sink);
    return image;
}
