#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window without a stored frame opens, among the frames of the windows already shown
// (all of them frames with the window manager's decorations). The frame returned lies inside
// the available area and is no larger than it:
// - at the window's own size (bounded by the area), the first place in reading order that
//   covers no shown window, among the area's top left corner and the places right of and below
//   the shown windows, moved back into the area where they run past it;
// - when there is none, the largest frame no smaller than least that fits a free place there;
// - when there is none either, the window's own size where it covers the shown windows least.
QRect FirstRunPlacement(const QSize& size, const QSize& least, const QRect& area, const QList<QRect>& shown);
