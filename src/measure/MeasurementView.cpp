/*
 * Shows a response's curves or a tone's harmonic bars and follows the frequency under the mouse.
 * The rows as given stay in measured_, overlays_ and reference_; Smooth derives from them the
 * copies that are drawn and read, so a change to the rows or the smoothing has to run it. draw
 * picks the picture by whether current_ is empty, and both the widget and picture go through it.
 * cursorReadingChanged tells listeners to ask currentAt and referenceAt again.
 */
#include "measure/MeasurementView.h"

#include <QMouseEvent>
#include <QPainter>

#include "measure/ResponseDrawing.h"
#include "measure/ResponseSmoothing.h"
#include "ui/PainterDrawingSink.h"

namespace {

constexpr sonarith::DrawColor kCurrentColor{0.3f, 0.85f, 1.0f};
constexpr sonarith::DrawColor kReferenceColor{1.0f, 0.9f, 0.3f};
// Overlays take the colours in turn: with four of them, the fifth overlay has index 4 and gets the
// first colour again.
constexpr sonarith::DrawColor kOverlayColors[] = {
    {0.55f, 0.9f, 0.45f}, {0.9f, 0.5f, 0.5f}, {0.65f, 0.65f, 1.0f}, {0.8f, 0.8f, 0.8f}};

} // namespace

MeasurementView::MeasurementView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events just while a button is held, and the reading would
    // not follow a plain hover.
    setMouseTracking(true);
}

void MeasurementView::showResponse(std::vector<ResponseRow> rows, double startHz, double endHz)
{
    measured_ = std::move(rows);
    startHz_ = startHz;
    endHz_ = endHz;
    harmonicsDb_.clear();
    Smooth();
}

void MeasurementView::showHarmonics(std::vector<double> harmonicsDb)
{
    // The source rows go as well as the smoothed ones; otherwise the next change of overlays or
    // smoothing would bring the old curve back in place of the bars.
    measured_.clear();
    current_.clear();
    harmonicsDb_ = std::move(harmonicsDb);
    update();
}

void MeasurementView::showNothing()
{
    showHarmonics({});
}

void MeasurementView::setOverlays(std::vector<std::pair<std::string, std::vector<ResponseRow>>> overlays)
{
    overlays_ = std::move(overlays);
    Smooth();
}

void MeasurementView::setReference(std::optional<std::pair<std::string, std::vector<ResponseRow>>> reference)
{
    reference_ = std::move(reference);
    Smooth();
}

void MeasurementView::setSmoothing(int fraction)
{
    smoothing_ = fraction;
    Smooth();
}

void MeasurementView::Smooth()
{
    current_ = SmoothedResponse(measured_, smoothing_);
    // Refilled in the order of overlays_, since draw pairs the two lists by index.
    smoothedOverlays_.clear();
    for (const auto& overlay : overlays_)
        smoothedOverlays_.push_back(SmoothedResponse(overlay.second, smoothing_));
    smoothedReference_ = reference_ ? SmoothedResponse(reference_->second, smoothing_) : std::vector<ResponseRow>{};
    update();
    // New curves change the values under a cursor that has not moved.
    emit cursorReadingChanged();
}

std::optional<double> MeasurementView::currentAt(double hz) const
{
    return MagnitudeAt(current_, hz);
}

std::optional<double> MeasurementView::referenceAt(double hz) const
{
    return MagnitudeAt(smoothedReference_, hz);
}

void MeasurementView::draw(sonarith::DrawingSink& sink) const
{
    const sonarith::ViewSize size{double(width()), double(height())};
    if (current_.empty()) {
        DrawHarmonicBars(sink, size, harmonicsDb_);
        return;
    }
    // The curves hold pointers to the members, so they serve for this one drawing. Without a
    // current curve this point is not reached, and neither overlays nor reference are drawn.
    std::vector<PlotCurve> curves{{&current_, kCurrentColor, "Current"}};
    if (reference_)
        curves.push_back({&smoothedReference_, kReferenceColor, "Reference: " + reference_->first});
    for (std::size_t i = 0; i < overlays_.size(); ++i)
        curves.push_back({&smoothedOverlays_[i], kOverlayColors[i % std::size(kOverlayColors)], overlays_[i].first});
    DrawResponsePlot(sink, size, curves, startHz_, endHz_, cursorHz_);
}

QImage MeasurementView::picture() const
{
    return PaintedImage(width(), height(), [this](sonarith::DrawingSink& sink) { draw(sink); });
}

void MeasurementView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterDrawingSink sink(painter, height());
    draw(sink);
}

void MeasurementView::mouseMoveEvent(QMouseEvent* event)
{
    // Built from the same size and frequency range as draw uses, so a position maps to the
    // frequency plotted there.
    const ResponseGeometry geometry({double(width()), double(height())}, startHz_, endHz_);
    const double x = event->position().x();
    const std::optional<double> hz = !current_.empty() && geometry.inside(x) ? std::optional(geometry.hz(x)) : std::nullopt;
    // Two empty values are equal too, so moving about outside the plot neither repaints nor
    // signals.
    if (hz == cursorHz_)
        return;
    cursorHz_ = hz;
    update();
    emit cursorReadingChanged();
}

void MeasurementView::leaveEvent(QEvent*)
{
    if (!cursorHz_)
        return;
    cursorHz_.reset();
    update();
    emit cursorReadingChanged();
}
