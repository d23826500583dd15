#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <array>
#include <optional>

#include "base/DrawingSink.h"
#include "base/ViewRedraw.h"
#include "scope/ScopeCursor.h"
#include "scope/ScopeDisplay.h"

// The scope window's plot: a black field with channel 0's trace in the upper half and channel
// 1's in the lower one. Every drawing asks the controls for the sweep, offsets and triggers as
// they stand and lets the trigger search pick the samples from the capture, unless the display
// is held. It keeps no samples but the traces last shown, which the cursor readout, the
// exports and a held display use. Main thread only, as the scope's capture is.
class ScopeView final : public QWidget, public sonarith::ViewRedraw {
    Q_OBJECT

public:
    explicit ScopeView(QWidget* parent = nullptr);

    // What it draws from; before the stream starts.
    void setScope(ScopeCapture& capture, const ScopeControls& controls);

    // After each publish: draws again at the next paint, many requests making one drawing.
    void setNeedsDisplay() override;

    // One drawing, as a paint does it: the traces of this drawing (see ScopeDisplay) on the sink.
    void draw(sonarith::DrawingSink& sink);

    void setHeld(bool held);
    void armSingleShot();
    ScopeDisplay::Mode mode() const { return display_.mode(); }

    const std::array<ScopeTrace, 2>& shownTraces() const { return display_.shown(); }
    // The traces shown, drawn as the view draws them, at its size.
    QImage picture() const;
    // What the pointer reads, while it is over the view.
    std::optional<ScopeCursorReading> cursorReading() const;

signals:
    // An armed single shot has caught its frame; the display now holds it.
    void singleShotTaken();
    // The reading under the pointer may have changed (it moved, left, or the traces changed).
    void cursorReadingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    sonarith::ViewSize viewSize() const;

    ScopeCapture* capture_ = nullptr;
    const ScopeControls* controls_ = nullptr;
    ScopeDisplay display_;
    std::optional<QPointF> pointer_; // in the widget's coordinates (y down)
};
