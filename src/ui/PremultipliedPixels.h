#pragma once

#include <QRgb>

#include <cstdint>

// Blending of premultiplied 32-bit pixels, every channel at once, for the code that writes a
// picture's pixels straight.

// Every channel of x times a / 255, rounded as Qt's own blending rounds.
inline QRgb ByteMul(QRgb x, std::uint32_t a)
{
    std::uint32_t redBlue = (x & 0xff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    std::uint32_t alphaGreen = ((x >> 8) & 0xff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// Source over destination. An opaque destination stays opaque, a premultiplied one
// premultiplied.
inline QRgb SourceOver(QRgb source, QRgb destination)
{
    const std::uint32_t alpha = qAlpha(source);
    if (alpha == 255)
        return source;
    return source + ByteMul(destination, 255 - alpha);
}

// An opaque colour at an opacity of share / 256 over the pixel: every channel, alpha included,
// moved that share of the way to the colour's. Cheaper than SourceOver of the colour made
// premultiplied, for a stroke that blends one colour at many opacities.
inline QRgb OpaqueColourOver(QRgb colour, std::uint32_t share, QRgb destination)
{
    const std::uint32_t keep = 256 - share;
    const std::uint32_t redBlue = (((colour & 0xff00ffu) * share + (destination & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
    const std::uint32_t alphaGreen =
        ((((colour >> 8) & 0xff00ffu) * share + ((destination >> 8) & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
    return redBlue | (alphaGreen << 8);
}
