#pragma once

#include <QPointF>
#include <QRect>

#include <optional>

class QImage;
class QPainter;

// The pixels a painter paints on, where writing them straight is the same as painting them
// with the painter: a raster engine on a 32-bit image (a widget's backing store, the plots'
// images), with no clip, rotation or shear of the painter's own, and source-over at full
// opacity. Only the repainted region may be written, and only when it is one rectangle.
struct RasterAccess {
    QImage* image = nullptr;
    QRect bounds;     // the device pixels that may be written
    double scale = 1; // device pixels per unit of the painter, on either axis
    QPointF origin;   // the device position of the painter's (0, 0)

    QPointF toDevice(QPointF point) const { return point * scale + origin; }
};

// None where the painter asks for more than such writing does, or paints elsewhere.
std::optional<RasterAccess> AccessRaster(QPainter& painter);
