#pragma once

#include <QColor>
#include <QPointF>

#include <span>

class QPainter;

// Strokes the polyline through `points` (the painter's own coordinates) with an antialiased
// line no wider than one device pixel, by writing the pixels the painter paints on (see
// RasterAccess.h: a widget's backing store, the plots' images). The line looks as Qt's
// thin-line stroker draws it: at each pixel centre along the segment's longer axis, the two
// pixels across it nearest to the line share its colour by their distance to it, and a line
// narrower than a pixel is as much fainter.
//
// What it saves: bench/spectrum_drawing_bench strokes the spectrum's first-run trace (545
// points on the view's 675 x 400 image) with this (TraceThinStroke) and with
// QPainter::drawPolyline of the same points and pen (TraceQtStroke): 26-40 us against Qt's
// 45-63 us in the same runs (bench/RESULTS.md), some 20 us a repaint, a few thousandths of a
// per cent of a core at the spectrum's first-run 2.7 repaints a second. It is kept for its
// pixels, close to Qt's but not the same: the analysers' saved pictures are drawn with it.
//
// Draws nothing and returns false where the painter asks for more than this does (a clip of
// its own, a rotation or shear, another composition mode or opacity, no antialiasing, another
// kind of device or pixel format) or the line is wider than a pixel; the caller then strokes
// with the painter.
bool StrokeThinPolyline(QPainter& painter, std::span<const QPointF> points, double lineWidth, QColor color);
