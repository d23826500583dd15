#include "ui/FirstRunPlacement.h"

#include <algorithm>
#include <optional>

namespace {

// The first x (or y) past a frame, where the next one may start.
int After(int start, int length)
{
    return start + length;
}

// The places a frame may start at, in reading order: the area's corner and the places right of
// and below the shown frames, in every combination.
QList<QPoint> Candidates(const QRect& area, const QList<QRect>& shown)
{
    QList<int> xs{area.x()};
    QList<int> ys{area.y()};
    for (const QRect& frame : shown) {
        xs.push_back(After(frame.x(), frame.width()));
        ys.push_back(After(frame.y(), frame.height()));
    }
    for (QList<int>* values : {&xs, &ys}) {
        std::sort(values->begin(), values->end());
        values->erase(std::unique(values->begin(), values->end()), values->end());
    }
    QList<QPoint> places;
    for (const int y : ys)
        for (const int x : xs)
            places.push_back(QPoint(x, y));
    return places;
}

// The frame of this size at the place, moved as little as needed to lie inside the area (which
// holds it whole).
QRect Inside(const QPoint& place, const QSize& size, const QRect& area)
{
    const int x = std::clamp(place.x(), area.x(), After(area.x(), area.width()) - size.width());
    const int y = std::clamp(place.y(), area.y(), After(area.y(), area.height()) - size.height());
    return QRect(QPoint(x, y), size);
}

// A frame's pixels, in 64 bits; none for an empty one.
qint64 Pixels(const QRect& frame)
{
    return frame.isEmpty() ? 0 : qint64(frame.width()) * frame.height();
}

// How many pixels of the shown frames the frame covers.
qint64 Covered(const QRect& frame, const QList<QRect>& shown)
{
    qint64 covered = 0;
    for (const QRect& other : shown)
        covered += Pixels(frame.intersected(other));
    return covered;
}

// The lengths a frame starting at start may be cut to so as to end where a shown frame
// begins, besides its whole length; none shorter than least.
QList<int> CutLengths(int start, int length, int least, const QList<int>& obstacles)
{
    QList<int> lengths{length};
    for (const int obstacle : obstacles)
        if (obstacle - start >= least && obstacle - start < length)
            lengths.push_back(obstacle - start);
    return lengths;
}

// The largest free frame starting at the place, between least and size, if there is one.
std::optional<QRect> LargestFreeAt(const QPoint& place, const QSize& size, const QSize& least, const QRect& area,
                                   const QList<QRect>& shown)
{
    const int width = std::min(size.width(), After(area.x(), area.width()) - place.x());
    const int height = std::min(size.height(), After(area.y(), area.height()) - place.y());
    if (width < least.width() || height < least.height())
        return std::nullopt;
    QList<int> lefts;
    QList<int> tops;
    for (const QRect& frame : shown) {
        lefts.push_back(frame.x());
        tops.push_back(frame.y());
    }
    std::optional<QRect> largest;
    for (const int w : CutLengths(place.x(), width, least.width(), lefts))
        for (const int h : CutLengths(place.y(), height, least.height(), tops)) {
            const QRect frame(place, QSize(w, h));
            if (Covered(frame, shown) == 0 && (!largest || Pixels(frame) > Pixels(*largest)))
                largest = frame;
        }
    return largest;
}

} // namespace

QRect FirstRunPlacement(const QSize& size, const QSize& least, const QRect& area, const QList<QRect>& shown)
{
    const QSize whole = size.boundedTo(area.size());
    const QList<QPoint> places = Candidates(area, shown);
    for (const QPoint& place : places)
        if (const QRect frame = Inside(place, whole, area); Covered(frame, shown) == 0)
            return frame;

    std::optional<QRect> largest;
    for (const QPoint& place : places) {
        if (!area.contains(place))
            continue;
        const std::optional<QRect> frame = LargestFreeAt(place, whole, least.boundedTo(whole), area, shown);
        if (frame && (!largest || Pixels(*frame) > Pixels(*largest)))
            largest = frame;
    }
    if (largest)
        return *largest;

    QRect leastCovering = Inside(places.front(), whole, area);
    for (const QPoint& place : places)
        if (const QRect frame = Inside(place, whole, area); Covered(frame, shown) < Covered(leastCovering, shown))
            leastCovering = frame;
    return leastCovering;
}
