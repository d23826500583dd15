#pragma once

#include <string>

class QImage;

// Writes the image to path as a PNG file, whole (as sonarith::WholeFile writes); false, with the
// reason, when it cannot.
bool WritePngFile(const QImage& image, const std::string& path, std::string& reason);
