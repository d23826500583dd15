/*
 * Compares SparseLayer's drawing with QPainter's drawImage of the same layer. Each case makes two
 * equal pictures, prepares a painter on each in the same way, draws the layer on one and the plain
 * image on the other, and allows a channel to differ by 1. The cases cover whole-pixel moves and a
 * scaled device as well as painters for which the drawing is left to Qt.
 */
#include "ui/SparseLayer.h"

#include "support/ImageDifference.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr QSize kSize(160, 100);

// A grid's kind of picture: opaque and half-clear lines, antialiased text, clear elsewhere.
QImage Layer(double pixelRatio)
{
    // The size is in device pixels, while painting stays in points: at ratio 2 the image is 320 by
    // 200 but x still runs to 160.
    QImage layer(kSize * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixelRatio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Placed off the pixel grid on purpose: at ratio 1, x from 20.5 to 21.5 half covers columns 20
    // and 21, which gives half-clear white.
    painter.fillRect(QRectF(20.5, 0, 1, 100), Qt::white);
    painter.fillRect(QRectF(0, 40.25, 160, 1), QColor(255, 0, 0, 128));
    painter.setPen(QColor(200, 200, 200));
    painter.setFont(QFont(painter.font().family(), 11, QFont::Bold));
    painter.drawText(QPointF(30, 80), QStringLiteral("-10 dB 2000"));
    return layer;
}

// A picture with colour everywhere, for the layer to lie over.
QImage Picture(QImage::Format format, double pixelRatio)
{
    QImage picture(kSize * pixelRatio, format);
    picture.setDevicePixelRatio(pixelRatio);
    // qRgb sets full alpha, so the premultiplied picture is opaque too.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, (3 * y) % 256, (x + y) % 256));
    return picture;
}

} // namespace

TEST(SparseLayerTest, ItLiesOverAPictureAsQtsDrawingOfTheImageDoes)
{
    struct Case {
        const char* name;
        QImage::Format format;
        double pixelRatio;
        std::function<void(QPainter&)> prepare; // before the layer is drawn
    };
    // Moved by (-7, 12), the layer loses its 7 leftmost columns and its 12 bottom rows: its row 87
    // lands on 99, the picture's last.
    const std::vector<Case> cases{
        {"on an opaque picture", QImage::Format_RGB32, 1, {}},
        {"on a premultiplied picture", QImage::Format_ARGB32_Premultiplied, 1, {}},
        {"moved by whole pixels, partly off the picture", QImage::Format_RGB32, 1,
         [](QPainter& p) { p.translate(-7, 12); }},
        {"at two device pixels a point", QImage::Format_RGB32, 2, {}},
        // These leave the drawing to Qt.
        {"moved by half a pixel", QImage::Format_RGB32, 1, [](QPainter& p) { p.translate(0.5, 0); }},
        {"clipped", QImage::Format_RGB32, 1, [](QPainter& p) { p.setClipRect(10, 10, 50, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SparseLayer layer(Layer(c.pixelRatio));
        QImage drawn = Picture(c.format, c.pixelRatio);
        QImage expected = drawn.copy();
        {
            // The inner scope ends the painter, so the drawing is finished before the pixels are
            // compared.
            QPainter painter(&drawn);
            if (c.prepare)
                c.prepare(painter);
            layer.draw(painter);
        }
        {
            QPainter painter(&expected);
            if (c.prepare)
                c.prepare(painter);
            painter.drawImage(0, 0, layer.image());
        }
        EXPECT_LE(LargestChannelDifference(drawn, expected), 1); // a step of rounding at most
        EXPECT_NE(drawn, Picture(c.format, c.pixelRatio));       // and it did lie over it
    }
}
