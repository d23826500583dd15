/*
 * Encodes through a buffer over the byte array, dropping partial output on failure.
 */
#include "ui/PngBytes.h"

#include <QBuffer>
#include <QImage>

QByteArray PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}
