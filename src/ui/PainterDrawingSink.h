#pragma once

#include <functional>
#include <optional>

#include "base/DrawingSink.h"

class QImage;
class QPainter;

// A drawing sink on a QPainter whose device is height units high: the plots' y-up
// coordinates are turned into the device's y-down ones. Antialiased, as the desktop draws.
class PainterDrawingSink final : public sonarith::DrawingSink {
public:
    PainterDrawingSink(QPainter& painter, double height);

    void fillRect(double x, double y, double width, double height, sonarith::DrawColor color) override;
    void strokeLine(sonarith::DrawPoint from, sonarith::DrawPoint to, double lineWidth,
                    sonarith::DrawColor color) override;
    void strokePolyline(std::span<const sonarith::DrawPoint> points, double lineWidth,
                        sonarith::DrawColor color) override;
    void drawText(sonarith::DrawPoint origin, std::string_view text, const sonarith::TextStyle& style,
                  sonarith::DrawColor color) override;

private:
    double deviceY(double y) const { return height_ - y; }
    // The font of a text style, made once for a run of texts in the same style.
    void UseTextStyle(const sonarith::TextStyle& style);

    QPainter& painter_;
    const double height_;
    std::optional<sonarith::TextStyle> textStyle_;
    double textDescent_ = 0;
};

// An image of width × height pixels, one per point, black where draw, given a drawing sink
// on it, paints nothing.
QImage PaintedImage(int width, int height, const std::function<void(sonarith::DrawingSink&)>& draw);
