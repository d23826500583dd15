/*
 * Turns each drawing call into a record of its arguments, appended to the public vector for that
 * kind of call, and draws nothing itself. A test lets a plot draw into it and then reads the
 * vectors. Order is kept within one kind but not between kinds, so the records can't tell whether
 * a line came before a rectangle. Nothing empties the vectors: a sink drawn into twice holds both
 * drawings.
 */
#pragma once

#include <string>
#include <vector>

#include "base/DrawingSink.h"

// A drawing sink that keeps every call, so a test reads the coordinates a plot drew.
class RecordingDrawingSink final : public sonarith::DrawingSink {
public:
    struct Rect {
        double x, y, width, height;
        sonarith::DrawColor color;
    };
    struct Line {
        sonarith::DrawPoint from, to;
        double lineWidth;
        sonarith::DrawColor color;
    };
    struct Polyline {
        std::vector<sonarith::DrawPoint> points;
        double lineWidth;
        sonarith::DrawColor color;
    };
    struct Text {
        sonarith::DrawPoint origin;
        std::string text;
        sonarith::TextStyle style;
        sonarith::DrawColor color;
    };

    void fillRect(double x, double y, double width, double height, sonarith::DrawColor color) override
    {
        rects.push_back({x, y, width, height, color});
    }
    void strokeLine(sonarith::DrawPoint from, sonarith::DrawPoint to, double lineWidth,
                    sonarith::DrawColor color) override
    {
        lines.push_back({from, to, lineWidth, color});
    }
    void strokePolyline(std::span<const sonarith::DrawPoint> points, double lineWidth,
                        sonarith::DrawColor color) override
    {
        // The span only views the caller's points, so they are copied here to outlive the call.
        polylines.push_back({{points.begin(), points.end()}, lineWidth, color});
    }
    void drawText(sonarith::DrawPoint origin, std::string_view text, const sonarith::TextStyle& style,
                  sonarith::DrawColor color) override
    {
        // The view is copied into a string for the same reason.
        texts.push_back({origin, std::string(text), style, color});
    }

    std::vector<Rect> rects;
    std::vector<Line> lines;
    std::vector<Polyline> polylines;
    std::vector<Text> texts;
};
