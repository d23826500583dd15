#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <atomic>
#include <memory>

#include "base/ViewRedraw.h"
#include "waterfall/WaterfallImage.h"

class QSocketNotifier;
class QTimer;
struct WaterfallSettings;

// The waterfall window's drawing area: it owns the off-screen image the engine paints into
// and shows it at 1:1, its bottom rows at the bottom and column 0 at the left. The view is never
// larger than the image. A left click reads out the frequency under the pointer and the time
// back to the last right click (setMouseHz); the pointer is a crosshair.
//
// Redraws: the engine asks for one after every input buffer, on the input queue's thread.
// setNeedsDisplay raises a flag and, only when the flag was down, wakes the GUI thread
// through an eventfd: no lock, no allocation, no waiting, one system call per repaint at
// most. The GUI thread then brings its copy of the picture up to date one display refresh
// after the last time at the earliest, so however many requests arrive there is at most one
// repaint per refresh, and nothing runs on the GUI thread while no line arrives. A repaint
// moves what is on screen left and paints only the columns that came in.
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

private:
    void scheduleDisplay();
    void displayIfNeeded();
    void updateCopy();

    std::unique_ptr<WaterfallImage> offscreen_;
    const WaterfallSettings* settings_ = nullptr;
    // Raised by any thread, lowered by the GUI thread when it schedules the repaint; carries
    // no data (the image has its own hand-off), so relaxed order is enough.
    std::atomic<bool> needsDisplay_{false};
    int wakeFd_ = -1;  // eventfd: the GUI thread wakes when it is written
    QSocketNotifier* wakeNotifier_ = nullptr;
    QTimer* frameTimer_ = nullptr;  // the repaint, at the next refresh after the last one
    QElapsedTimer sinceDisplay_;
    // The copy of the part on show, kept up to date from draw to draw.
    WaterfallImage::ViewCopy shown_;
    double boundsHeight_ = 0;           // the height as of the last draw
    float rightClickX_ = 0;
};
