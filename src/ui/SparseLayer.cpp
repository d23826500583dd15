#include "ui/SparseLayer.h"

#include "ui/PremultipliedPixels.h"
#include "ui/RasterAccess.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// How far ahead of the run being blended its destination is fetched.
constexpr std::size_t kRunsAhead = 16;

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
                runPixels_.push_back(row[x++]);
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
    // The line of the picture a run lies on; none off the bounds.
    const auto line = [&](const Run& run) -> QRgb* {
        const int y = run.y + dy;
        if (y < bounds.top() || y > bounds.bottom())
            return nullptr;
        return reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
    };
    std::size_t first = 0; // the run's first pixel in runPixels_
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        // The runs lie on lines of the picture far apart: asking now for the pixels of a later
        // run overlaps the waits for them.
        if (i + kRunsAhead < runs_.size()) {
            const Run& later = runs_[i + kRunsAhead];
            if (QRgb* laterLine = line(later))
                __builtin_prefetch(laterLine + std::clamp(later.left + dx, bounds.left(), bounds.right()), 1);
        }
        const QRgb* const source = runPixels_.data() + first;
        first += std::size_t(run.right - run.left);
        QRgb* const destination = line(run);
        if (!destination)
            continue;
        const int left = std::max(run.left + dx, bounds.left());
        const int right = std::min(run.right + dx, bounds.right() + 1);
        for (int x = left; x < right; ++x)
            destination[x] = SourceOver(source[x - dx - run.left], destination[x]);
    }
}
