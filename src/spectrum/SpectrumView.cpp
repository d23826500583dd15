#include "spectrum/SpectrumView.h"

#include "ui/PainterDrawingSink.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {

// The view the plot's margins and labels were laid out for.
constexpr QSize kPreferredSize(650, 400);

} // namespace

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every repaint covers the whole view
    setMouseTracking(true);
}

// Keeps only the address, so the engine must outlive every later repaint.
void SpectrumView::attach(const SpectrumEngine& engine)
{
    engine_ = &engine;
}

void SpectrumView::setNeedsDisplay()
{
    update();
}

sonarith::ViewSize SpectrumView::viewSize() const
{
    return {double(width()), double(height())};
}

QSize SpectrumView::sizeHint() const
{
    return kPreferredSize;
}

void SpectrumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!engine_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    {
        PainterDrawingSink sink(painter, height());
        DrawSpectrumTrace(sink, viewSize(), engine_->settings, PlottedPower(*engine_));
    }
    if (engine_->settings.gridMode && !size().isEmpty())
        painter.drawImage(0, 0, gridLayer()); // over the trace, as the plot is drawn
    emit drawn();
}

const QImage& SpectrumView::gridLayer()
{
    const SpectrumSettings& settings = engine_->settings;
    const qreal pixelRatio = devicePixelRatioF();
    // The window, the size and the full scale place only the dBFS scale's lines.
    const bool dbfs = settings.dbfsScale != 0;
    const GridKey key{size(),
                      pixelRatio,
                      settings.startHz,
                      settings.endHz,
                      settings.logMode,
                      settings.labelGrey,
                      settings.dbfsScale,
                      dbfs ? settings.windowType : WindowType{},
                      dbfs ? settings.fftSize : 0,
                      dbfs ? settings.fullScale : 0};
    if (gridKey_ == key)
        return gridLayer_;
    // As many pixels as the screen gives the view, so that the grid is as sharp as the trace.
    QImage layer(size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixelRatio);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        PainterDrawingSink sink(painter, height());
        DrawSpectrumGrid(sink, viewSize(), settings);
    }
    gridLayer_ = std::move(layer);
    gridKey_ = key;
    return gridLayer_;
}

void SpectrumView::mouseMoveEvent(QMouseEvent* event)
{
    // Rounds down rather than towards zero, so -0.5 gives column -1, not column 0.
    pointerColumn_ = std::int64_t(std::floor(event->position().x()));
    emit pointerMoved();
}

void SpectrumView::leaveEvent(QEvent*)
{
    pointerColumn_.reset();
    emit pointerMoved();
}
