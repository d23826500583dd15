#include "cli/PngFile.h"

#include <QByteArray>

#include <span>

#include "base/WholeFile.h"
#include "ui/PngBytes.h"

bool WritePngFile(const QImage& image, const std::string& path, std::string& reason)
{
    // Encoded in memory first: Qt's writer would report a full disk no better than its file did.
    const QByteArray png = PngBytes(image);
    if (png.isEmpty()) {
        reason = "the image could not be encoded as PNG";
        return false;
    }
    reason = sonarith::WriteWholeFile(path, std::as_bytes(std::span(png.constData(), std::size_t(png.size()))));
    return reason.empty();
}
