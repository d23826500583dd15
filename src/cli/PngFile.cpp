#include "cli/PngFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string_view>

#include "cli/OutputFile.h"

bool WritePngFile(const QImage& image, const std::string& path, std::string& reason)
{
    // Encoded in memory first: Qt's writer would report a full disk no better than its file did.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        reason = "the image could not be encoded as PNG";
        return false;
    }
    return WriteWholeFile(path, std::string_view(png.constData(), std::size_t(png.size())), reason);
}
