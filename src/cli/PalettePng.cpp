#include "cli/PalettePng.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kPaletteSize = 256;
constexpr int kBitDepth = 8;
// Run-length matching only: a waterfall's rows run in long stretches of one level, and on a
// picture of noise this comes out as small as zlib's default (level 6), at a fifth of the time.
constexpr int kStrategy = Z_RLE;
constexpr int kLevel = 1;

// The picture as palette indices and the palette, or nothing when it has more colours than a
// palette holds.
struct PalettePicture {
    std::vector<png_byte> indices;
    std::vector<png_color> colors;
    std::vector<png_byte> alphas;
};

std::optional<PalettePicture> ToPalette(const PictureRow& rowOf, std::int32_t width, std::int32_t height)
{
    PalettePicture picture;
    picture.indices.resize(std::size_t(width) * std::size_t(height));
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    std::unordered_map<std::uint32_t, png_byte> indexOf;
    // Neighbouring pixels mostly share a colour: the last one found saves most look-ups.
    std::optional<std::uint32_t> lastWord;
    png_byte lastIndex = 0;
    png_byte* index = picture.indices.data();
    for (std::int32_t y = 0; y < height; ++y) {
        rowOf(y, row.data());
        for (const std::uint8_t* pixel = row.data(); pixel != row.data() + row.size(); pixel += 4, ++index) {
            const std::uint32_t word = std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 |
                                       std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[3]} << 24;
            if (word != lastWord) {
                const auto [entry, added] = indexOf.try_emplace(word, png_byte(picture.colors.size()));
                if (added) {
                    if (picture.colors.size() == kPaletteSize)
                        return std::nullopt;
                    picture.colors.push_back({pixel[0], pixel[1], pixel[2]});
                    picture.alphas.push_back(pixel[3]);
                }
                lastWord = word;
                lastIndex = entry->second;
            }
            *index = lastIndex;
        }
    }
    return picture;
}

std::vector<png_byte> ToRgba(const PictureRow& rowOf, std::int32_t width, std::int32_t height)
{
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<png_byte> rgba(rowBytes * std::size_t(height));
    for (std::int32_t y = 0; y < height; ++y)
        rowOf(y, rgba.data() + std::size_t(y) * rowBytes);
    return rgba;
}

void OnPngError(png_structp png, png_const_charp)
{
    std::longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Writes the rows, `rowBytes` each; false when libpng reports an error. Nothing here has a
// destructor for the error's long jump to skip.
bool WriteRows(std::FILE* file, const png_byte* pixels, png_uint_32 width, png_uint_32 height,
               std::size_t rowBytes, const PalettePicture* palette)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, kBitDepth, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_set_PLTE(png, info, palette->colors.data(), int(palette->colors.size()));
        png_set_tRNS(png, info, palette->alphas.data(), int(palette->alphas.size()), nullptr);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, kStrategy);
    png_set_compression_level(png, kLevel);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, pixels + y * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePalettePng(const PictureRow& rowOf, std::int32_t width, std::int32_t height, std::FILE* file)
{
    const std::optional<PalettePicture> palette = ToPalette(rowOf, width, height);
    const std::vector<png_byte> rgba = palette ? std::vector<png_byte>() : ToRgba(rowOf, width, height);
    return palette ? WriteRows(file, palette->indices.data(), png_uint_32(width), png_uint_32(height),
                               std::size_t(width), &*palette)
                   : WriteRows(file, rgba.data(), png_uint_32(width), png_uint_32(height), std::size_t(width) * 4,
                               nullptr);
}
