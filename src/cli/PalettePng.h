#pragma once

#include <cstdint>
#include <string>

// Writes a picture of width x height pixels, bytes red, green, blue, alpha, row 0 at the top,
// as a PNG file. A picture of at most 256 colours, as every waterfall picture is (one colour
// per level index, and the transparent black no line reached), is written as an 8-bit palette
// image, which decodes to the same pixels in a fraction of the encoding time and size; any
// other as 32-bit RGBA. Returns false when the file cannot be written.
bool WritePalettePng(const std::uint8_t* rgba, std::int32_t width, std::int32_t height, const std::string& path);
