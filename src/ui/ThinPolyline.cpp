#include "ui/ThinPolyline.h"

#include "base/NumericConversions.h"
#include "ui/RasterAccess.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A pixel's share of the line in 1/256ths.
constexpr int kShareBits = 8;
constexpr int kWholeShare = 1 << kShareBits;
// Positions across the line's longer axis are stepped in 1/65536ths of a pixel.
constexpr int kPositionBits = 16;
constexpr double kPositionScale = 1 << kPositionBits;
// Such positions fit 32 bits on images up to this many pixels wide and high.
constexpr int kMostPixels = (1 << (31 - kPositionBits)) - 2;

// The pixels a stroke writes to and how strongly.
struct PixelTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    // The device pixels that may be written: left … left + width − 1, top … top + height − 1.
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned height = 0;
    QRgb color = 0;   // opaque
    int strength = 0; // the colour's share of a pixel the line covers whole, 0 … kWholeShare
};

// An opaque colour at an opacity of share / 256 over a premultiplied pixel: every channel,
// alpha included, moved that share of the way to the colour's, two channels at a time. An
// opaque pixel stays opaque, a premultiplied one premultiplied.
inline QRgb OpaqueColourOver(QRgb colour, std::uint32_t share, QRgb destination)
{
    const std::uint32_t keep = 256 - share;
    const std::uint32_t redBlue = (((colour & 0xff00ffu) * share + (destination & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
    const std::uint32_t alphaGreen =
        ((((colour >> 8) & 0xff00ffu) * share + ((destination >> 8) & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
    return redBlue | (alphaGreen << 8);
}

inline void Blend(const PixelTarget& target, int x, int y, int share)
{
    if (share <= 0 || unsigned(x - target.left) >= target.width || unsigned(y - target.top) >= target.height)
        return;
    QRgb* pixel = reinterpret_cast<QRgb*>(target.bits + y * target.bytesPerLine) + x;
    *pixel = OpaqueColourOver(target.color, std::uint32_t(share), *pixel);
}

// The whole part of a value; the library's floor is a call on this machine's baseline
// instruction set.
inline int FloorToInt(double value)
{
    const int truncated = sonarith::TruncateToInt<int>(value);
    return truncated - (double(truncated) > value);
}

inline int CeilToInt(double value)
{
    return -FloorToInt(-value);
}

// Cuts the segment from a to b down to the part inside the rectangle (Liang and Barsky);
// false when none of it is.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rectangle)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double enter = 0;
    double leave = 1;
    // Each edge as p t <= q, for the points a + t (b - a).
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - rectangle.left(), rectangle.right() - a.x(), a.y() - rectangle.top(),
                        rectangle.bottom() - a.y()};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0) {
            if (q[edge] < 0)
                return false;
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    const QPointF start = a;
    a = start + enter * QPointF(dx, dy);
    b = start + leave * QPointF(dx, dy);
    return true;
}

// One segment, stepped along its longer axis u (y when Steep) over the pixel centres from its
// start, which it draws, to its end, which it leaves to the next segment unless withEnd. At
// each centre, the two pixels across the line nearest to it share the line by their distance.
template <bool Steep>
void StrokeSegment(const PixelTarget& target, QPointF from, QPointF to, bool withEnd)
{
    const double u0 = Steep ? from.y() : from.x();
    const double u1 = Steep ? to.y() : to.x();
    const double v0 = Steep ? from.x() : from.y();
    const double v1 = Steep ? to.x() : to.y();
    const double slope = (v1 - v0) / (u1 - u0);
    int first;
    int last;
    if (u1 > u0) {
        first = CeilToInt(u0 - 0.5);
        last = withEnd ? FloorToInt(u1 - 0.5) : CeilToInt(u1 - 0.5) - 1;
    } else {
        first = withEnd ? CeilToInt(u1 - 0.5) : FloorToInt(u1 - 0.5) + 1;
        last = FloorToInt(u0 - 0.5);
    }
    // Across the line, less half a pixel: the whole part is the nearer pixel on the low side.
    // The segment lies within a pixel of the target, and its slope is at most 1.
    std::int32_t v = FloorToInt((v0 + (first + 0.5 - u0) * slope - 0.5) * kPositionScale + 0.5);
    const std::int32_t step = FloorToInt(slope * kPositionScale + 0.5);
    for (int u = first; u <= last; ++u, v += step) {
        const int low = int(v >> kPositionBits);
        const int highShare = int((v >> (kPositionBits - kShareBits)) & (kWholeShare - 1));
        const int lowStrength = (target.strength * (kWholeShare - highShare)) >> kShareBits;
        const int highStrength = (target.strength * highShare) >> kShareBits;
        if (Steep) {
            Blend(target, low, u, lowStrength);
            Blend(target, low + 1, u, highStrength);
        } else {
            Blend(target, u, low, lowStrength);
            Blend(target, u, low + 1, highStrength);
        }
    }
}

bool IsFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// QRectF's own test is a call into the library.
bool Contains(const QRectF& rectangle, QPointF point)
{
    return point.x() >= rectangle.left() && point.x() <= rectangle.right() && point.y() >= rectangle.top() &&
           point.y() <= rectangle.bottom();
}

} // namespace

bool StrokeThinPolyline(QPainter& painter, std::span<const QPointF> points, double lineWidth, QColor color)
{
    const std::optional<RasterAccess> raster = AccessRaster(painter);
    if (!raster || !painter.testRenderHint(QPainter::Antialiasing))
        return false;
    // Qt strokes a line up to a device pixel wide with its thin-line stroker, as much fainter
    // than the colour as it is narrower than a pixel.
    const double deviceWidth = lineWidth * raster->scale;
    if (!(deviceWidth > 0 && deviceWidth <= 1))
        return false;
    const QRect bounds = raster->bounds;
    if (bounds.right() >= kMostPixels || bounds.bottom() >= kMostPixels)
        return false;
    if (bounds.isEmpty() || points.size() < 2)
        return true;

    const PixelTarget target{raster->image->bits(),
                             raster->image->bytesPerLine(),
                             bounds.left(),
                             bounds.top(),
                             unsigned(bounds.width()),
                             unsigned(bounds.height()),
                             color.rgb() | 0xff000000u,
                             int(std::lround(deviceWidth * color.alphaF() * kWholeShare))};
    // A pixel beyond each edge, whose centre still lends the edge's pixels their share.
    const QRectF reach = QRectF(bounds).adjusted(-1, -1, 1, 1);
    QPointF next = raster->toDevice(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        QPointF from = next;
        QPointF to = next = raster->toDevice(points[i]);
        if (!IsFinite(from) || !IsFinite(to) || !IsFinite(to - from))
            continue;
        if (!(Contains(reach, from) && Contains(reach, to)) && !ClipSegment(from, to, reach))
            continue;
        const bool withEnd = i + 1 == points.size();
        const double dx = std::abs(to.x() - from.x());
        const double dy = std::abs(to.y() - from.y());
        if (dy >= dx && dy > 0)
            StrokeSegment<true>(target, from, to, withEnd);
        else if (dx > dy)
            StrokeSegment<false>(target, from, to, withEnd);
    }
    return true;
}
