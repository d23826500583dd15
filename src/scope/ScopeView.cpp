/*
 * Connects the scope's capture to the screen. A publish calls setNeedsDisplay, which notes the new
 * frame and requests a paint; the paint ends in draw, where the display picks the traces and
 * DrawScope puts them on the sink. The cursor reading and the picture use the traces last shown
 * instead of searching again.
 */
#include "scope/ScopeView.h"

#include <QMouseEvent>
#include <QPainter>

#include "scope/ScopeDrawing.h"
#include "ui/PainterDrawingSink.h"

ScopeView::ScopeView(QWidget* parent) : QWidget(parent)
{
    // Every drawing fills the whole field.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this Qt sends move events only while a button is pressed.
    setMouseTracking(true);
}

void ScopeView::setScope(ScopeCapture& capture, const ScopeControls& controls)
{
    capture_ = &capture;
    controls_ = &controls;
}

void ScopeView::setNeedsDisplay()
{
    display_.FrameArrived();
    // A held display does not change with the capture.
    if (display_.mode() != ScopeDisplay::Mode::Held)
        update();
}

void ScopeView::draw(sonarith::DrawingSink& sink)
{
    const sonarith::ViewSize size = viewSize();
    if (!capture_ || !(size.width > 0 && size.height > 0))
        return;
    // Draw can turn Armed into Held, so the earlier mode is needed to announce the shot just once.
    const ScopeDisplay::Mode before = display_.mode();
    DrawScope(sink, display_.Draw(*capture_, *controls_), *controls_, size);
    if (before == ScopeDisplay::Mode::Armed && display_.mode() == ScopeDisplay::Mode::Held)
        emit singleShotTaken();
    if (pointer_)
        emit cursorReadingChanged();
}

void ScopeView::setHeld(bool held)
{
    if (held) {
        display_.Hold();
        return;
    }
    display_.Release();
    update(); // the newest frame
}

void ScopeView::armSingleShot()
{
    display_.ArmSingleShot();
    update();
}

QImage ScopeView::picture() const
{
    // Uses shown() rather than Draw, so taking a picture cannot use up an armed shot.
    return PaintedImage(width(), height(), [&](sonarith::DrawingSink& sink) {
        if (controls_)
            DrawScope(sink, display_.shown(), *controls_, viewSize());
    });
}

std::optional<ScopeCursorReading> ScopeView::cursorReading() const
{
    if (!pointer_)
        return std::nullopt;
    const sonarith::ViewSize size = viewSize();
    // Flips y to the plot's upward direction: at height 400, 100 from the top becomes 300, in
    // channel 0's half.
    return ReadScopeCursor(display_.shown(), size, {pointer_->x(), size.height - pointer_->y()});
}

void ScopeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterDrawingSink sink(painter, height());
    draw(sink);
}

void ScopeView::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = event->position();
    emit cursorReadingChanged();
}

void ScopeView::leaveEvent(QEvent*)
{
    pointer_.reset();
    emit cursorReadingChanged();
}

sonarith::ViewSize ScopeView::viewSize() const
{
    return {double(width()), double(height())};
}
