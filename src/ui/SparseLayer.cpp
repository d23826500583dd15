#include "ui/SparseLayer.h"

#include "ui/RasterAccess.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// Every channel of x times a / 255, rounded as Qt's own blending rounds.
inline QRgb ByteMul(QRgb x, std::uint32_t a)
{
    std::uint32_t redBlue = (x & 0xff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    std::uint32_t alphaGreen = ((x >> 8) & 0xff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// Premultiplied source over destination.
inline QRgb Over(QRgb source, QRgb destination)
{
    const std::uint32_t alpha = qAlpha(source);
    if (alpha == 255)
        return source;
    return source + ByteMul(destination, 255 - alpha);
}

bool IsWhole(double value)
{
    return std::floor(value) == value && std::abs(value) < (1 << 30);
}

} // namespace

SparseLayer::SparseLayer(QImage image) : image_(std::move(image))
{
    for (int y = 0; y < image_.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = 0; x < image_.width();) {
            if (row[x] == 0) { // premultiplied: clear
                ++x;
                continue;
            }
            const int left = x;
            while (x < image_.width() && row[x] != 0)
                ++x;
            runs_.push_back({y, left, x});
        }
    }
}

void SparseLayer::draw(QPainter& painter) const
{
    const std::optional<RasterAccess> raster = AccessRaster(painter);
    // Straight onto the device's pixels when the layer's pixels are the device's.
    if (!raster || raster->scale != image_.devicePixelRatio() || !IsWhole(raster->origin.x()) ||
        !IsWhole(raster->origin.y())) {
        painter.drawImage(0, 0, image_);
        return;
    }
    const int dx = int(raster->origin.x());
    const int dy = int(raster->origin.y());
    const QRect& bounds = raster->bounds;
    uchar* const bits = raster->image->bits();
    const qsizetype bytesPerLine = raster->image->bytesPerLine();
    for (const Run& run : runs_) {
        const int y = run.y + dy;
        if (y < bounds.top() || y > bounds.bottom())
            continue;
        const int left = std::max(run.left + dx, bounds.left());
        const int right = std::min(run.right + dx, bounds.right() + 1);
        const auto* source = reinterpret_cast<const QRgb*>(image_.constScanLine(run.y));
        auto* destination = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        for (int x = left; x < right; ++x)
            destination[x] = Over(source[x - dx], destination[x]);
    }
}
