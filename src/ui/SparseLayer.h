#pragma once

#include <QImage>

#include <vector>

class QPainter;

// A picture that covers little of what it is laid over, such as a plot's grid: a
// premultiplied image kept with the runs of each row that have colour and their pixels packed
// one after the other, so that laying it over a picture reads and blends those pixels only,
// where the painter allows (RasterAccess.h), instead of every pixel of the image. Between two
// repaints the image leaves the caches, and reading the lines of it that have colour costs far
// more than the blending.
class SparseLayer {
public:
    SparseLayer() = default;
    // An image in QImage::Format_ARGB32_Premultiplied, at the resolution it is drawn at.
    explicit SparseLayer(QImage image);

    const QImage& image() const { return image_; }

    // Over the painter's picture, the image's top left at the painter's (0, 0): the pixels
    // QPainter::drawImage gives.
    void draw(QPainter& painter) const;

private:
    struct Run {
        int y = 0;
        int left = 0;  // the run's first pixel
        int right = 0; // one past its last
    };

    QImage image_;
    std::vector<Run> runs_;
    std::vector<QRgb> runPixels_; // the runs' pixels, run after run
};
