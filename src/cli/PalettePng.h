#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

// Puts row `row` of a picture (0 at the top) into `rgba`: its pixels, bytes red, green, blue,
// alpha.
using PictureRow = std::function<void(std::int32_t row, std::uint8_t* rgba)>;

// Writes a picture of width x height pixels as a PNG file, taking its rows one at a time. A
// picture of at most 256 colours, as every waterfall picture is (one colour per level index,
// and the transparent black no line reached), is written as an 8-bit palette image, which
// decodes to the same pixels in a fraction of the encoding time and size; any other as 32-bit
// RGBA. Returns false when libpng fails; a failed write shows on the stream.
bool WritePalettePng(const PictureRow& rowOf, std::int32_t width, std::int32_t height, std::FILE* file);
