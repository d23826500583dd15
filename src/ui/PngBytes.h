#pragma once

#include <QByteArray>

class QImage;

// The image encoded as a PNG file's bytes, in memory (so that the file is written whole
// through sonarith::WholeFile); empty when it cannot be encoded.
QByteArray PngBytes(const QImage& image);
