#pragma once

#include <span>
#include <string_view>

namespace sonarith {

// Where a plot draws. The plots compute their pictures as calls on a sink: a view's sink
// paints with QPainter, a command's paints into an image, a test's records the coordinates.
// Coordinates are the view's own: origin at the bottom left, y growing upward, one unit a
// point (a pixel at scale 1).

struct DrawColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    friend bool operator==(const DrawColor&, const DrawColor&) = default;
};

inline constexpr DrawColor kBlack{0, 0, 0};
inline constexpr DrawColor kGreen{0, 1, 0};
inline constexpr DrawColor kWhite{1, 1, 1};
inline constexpr DrawColor kRed{1, 0, 0};

struct DrawPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const DrawPoint&, const DrawPoint&) = default;
};

// A view's size in its own units.
struct ViewSize {
    double width = 0;
    double height = 0;
};

struct TextStyle {
    double pointSize = 11;
    bool bold = true;
    double kerning = 0; // added after every character, in points
};

class DrawingSink {
public:
    virtual ~DrawingSink() = default;

    virtual void fillRect(double x, double y, double width, double height, DrawColor color) = 0;
    virtual void strokeLine(DrawPoint from, DrawPoint to, double lineWidth, DrawColor color) = 0;
    // One path through the points in order.
    virtual void strokePolyline(std::span<const DrawPoint> points, double lineWidth, DrawColor color) = 0;
    // The text with origin as the bottom left corner of its line.
    virtual void drawText(DrawPoint origin, std::string_view text, const TextStyle& style, DrawColor color) = 0;
};

} // namespace sonarith
