#pragma once

#include <QString>

class Preferences;
class QWidget;

// Gives a window a frame autosave name: its stored frame, if any, is applied now, and every
// later move or resize is written back under that name as "x y width height" (the store is
// saved with the rest of the preferences at termination). A stored frame is applied only when
// it is no larger than the screens together and enough of it lies on one of them to be seen;
// otherwise the window takes its first-run frame (PlaceForFirstRun). Call it before the window
// is first shown.
void SetWindowFrameAutosaveName(QWidget& window, Preferences& preferences, const QString& name);
