#include "cli/PalettePng.h"

#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>

#include <cstring>
#include <optional>
#include <unordered_map>

namespace {

constexpr qsizetype kPaletteSize = 256;
// zlib level 1 of 9 (QImageWriter's scale runs from 100, stored, to 0, smallest): the
// palette's long runs compress about as well as at the default level, at a third of the time.
constexpr int kPngQuality = 70;

QRgb PixelColor(const std::uint8_t* pixel)
{
    return qRgba(pixel[0], pixel[1], pixel[2], pixel[3]);
}

// The picture as palette indices, or nothing when it has more colours than a palette holds.
std::optional<QImage> PaletteImage(const std::uint8_t* rgba, std::int32_t width, std::int32_t height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> palette;
    std::unordered_map<QRgb, std::uint8_t> indexOf;
    // Neighbouring pixels mostly share a colour: the last one found saves most look-ups.
    std::optional<QRgb> lastColor;
    std::uint8_t lastIndex = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rgba + std::size_t(y) * std::size_t(width) * 4;
        uchar* indices = image.scanLine(y);
        for (std::int32_t x = 0; x < width; ++x, pixel += 4) {
            const QRgb color = PixelColor(pixel);
            if (color != lastColor) {
                auto [entry, added] = indexOf.try_emplace(color, std::uint8_t(palette.size()));
                if (added) {
                    if (palette.size() == kPaletteSize)
                        return std::nullopt;
                    palette.append(color);
                }
                lastColor = color;
                lastIndex = entry->second;
            }
            indices[x] = lastIndex;
        }
    }
    image.setColorTable(palette);
    return image;
}

QImage RgbaImage(const std::uint8_t* rgba, std::int32_t width, std::int32_t height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgba + std::size_t(y) * std::size_t(width) * 4, std::size_t(width) * 4);
    return image;
}

} // namespace

bool WritePalettePng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height, const std::string& path)
{
    const std::optional<QImage> palette = PaletteImage(rgba, width, height);
    QImageWriter writer(QString::fromStdString(path), "png");
    writer.setQuality(kPngQuality);
    return writer.write(palette ? *palette : RgbaImage(rgba, width, height));
}
