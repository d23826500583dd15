#pragma once

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ViewRedraw.h"

class QTimer;
class WaterfallImage;
struct WaterfallSettings;

// The waterfall window's drawing area: it owns the off-screen image the engine paints into
// and shows it at 1:1, its bottom rows at the bottom and column 0 at the left. The view is never
// larger than the image. A left click reads out the frequency under the pointer and the time
// back to the last right click (setMouseHz); the pointer is a crosshair.
//
// Redraws: the engine asks for one after every input buffer, on the input queue's thread.
// setNeedsDisplay only raises a flag; while the view is shown, a timer on the GUI thread
// looks at the flag once per display refresh and schedules one repaint if it was raised, so
// however many requests arrive there is at most one repaint per refresh, and the input
// thread never takes a lock, allocates or waits.
class WaterfallView final : public QWidget, public sonarith::ViewRedraw {
    Q_OBJECT

public:
    explicit WaterfallView(QWidget* parent = nullptr);
    ~WaterfallView() override;

    // Makes the image, whose painter reads `settings`; once, before any line arrives.
    void myinit(const WaterfallSettings& settings);
    WaterfallImage& image() { return *offscreen_; }
    const WaterfallImage& image() const { return *offscreen_; }

    // Any thread; never waits.
    void setNeedsDisplay() override;

    // The readout, at a location in view units from the bottom left corner.
    void mouseDown(QPointF location);
    void rightMouseDown(QPointF location);

    QSize sizeHint() const override;

signals:
    // A left click: the frequency at its height and its distance in columns from the last
    // right click (from x = 0 before the first).
    void setMouseHz(float hz, float deltaX);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void displayIfNeeded();

    std::unique_ptr<WaterfallImage> offscreen_;
    const WaterfallSettings* settings_ = nullptr;
    // Raised by any thread, lowered by the frame timer; carries no data (the image has its
    // own hand-off), so relaxed order is enough.
    std::atomic<bool> needsDisplay_{false};
    QTimer* frameTimer_ = nullptr;
    std::vector<std::uint8_t> shownRows_;  // the copy of the rows on show, reused
    double boundsHeight_ = 0;              // the height as of the last draw
    float rightClickX_ = 0;
};
