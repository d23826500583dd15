/*
 * Gives direct access to a painter's pixels by ruling out, check by check, the states in which
 * plain writes would differ from painting; the first check that fails gives none.
 */
#include "ui/RasterAccess.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

std::optional<RasterAccess> AccessRaster(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11();
    // Up to TxScale there is only scaling and translation, so m11, m22, dx and dy describe the
    // whole mapping. The negated comparison also turns away a NaN scale.
    if (toDevice.type() > QTransform::TxScale || !(scale > 0) || toDevice.m22() != scale || painter.hasClipping() ||
        painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    QRect bounds = image->rect();
    const QRegion systemClip = engine->systemClip();
    // An empty region means that no system clip is set, so the whole image stays writable.
    if (!systemClip.isEmpty()) {
        if (systemClip.rectCount() != 1)
            return std::nullopt;
        bounds &= systemClip.boundingRect();
    }
    return RasterAccess{image, bounds, scale, {toDevice.dx(), toDevice.dy()}};
}
