#pragma once

class QWidget;

// Gives a window that has no stored frame, before it is first shown, its first-run frame on the
// screen it opens on: inside that screen's available area, where it covers none of the
// application's windows already shown if it can (FirstRunPlacement). The window keeps its
// laid-out size where that fits, and is made smaller, to no less than its least size nor a good
// share of its laid-out size, only to fit a free place.
void PlaceForFirstRun(QWidget& window);
