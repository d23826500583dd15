#include "waterfall/WaterfallView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "waterfall/WaterfallImage.h"
#include "waterfall/WaterfallReadout.h"
#include "waterfall/WaterfallSettings.h"

namespace {

constexpr double kFallbackRefreshHz = 60;
constexpr QSize kPreferredSize(1000, 520);

int RefreshIntervalMs(const QScreen* screen)
{
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : kFallbackRefreshHz;
    return std::max(1, int(std::lround(1000.0 / rate)));
}

} // namespace

WaterfallView::WaterfallView(QWidget* parent) : QWidget(parent)
{
    setMaximumSize(WaterfallImage::kWidth, WaterfallImage::kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    // A click on the image takes the focus, so an edited field hands in its value.
    setFocusPolicy(Qt::ClickFocus);
    frameTimer_ = new QTimer(this);
    connect(frameTimer_, &QTimer::timeout, this, &WaterfallView::displayIfNeeded);
}

WaterfallView::~WaterfallView() = default;

void WaterfallView::myinit(const WaterfallSettings& settings)
{
    settings_ = &settings;
    offscreen_ = std::make_unique<WaterfallImage>(settings);
}

QSize WaterfallView::sizeHint() const
{
    return kPreferredSize;
}

void WaterfallView::setNeedsDisplay()
{
    needsDisplay_.store(true, std::memory_order_relaxed);
}

void WaterfallView::displayIfNeeded()
{
    if (needsDisplay_.exchange(false, std::memory_order_relaxed))
        update();
}

void WaterfallView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    frameTimer_->start(RefreshIntervalMs(screen()));
}

void WaterfallView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    frameTimer_->stop();
}

void WaterfallView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!offscreen_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The painter places its rows and its newest column by the bounds of the last draw.
    boundsHeight_ = height();
    offscreen_->setBounds(width(), height());

    const int rows = std::min(height(), WaterfallImage::kHeight);
    const int columns = std::min(width(), WaterfallImage::kWidth);
    shownRows_.resize(std::size_t(rows) * WaterfallImage::kBytesPerRow);
    // The view's rows are the image's bottom ones. A copy that met a line being painted
    // throughout is shown all the same, and the next refresh shows the line complete.
    if (!offscreen_->copyRows(WaterfallImage::kHeight - rows, rows, shownRows_.data()).whole)
        setNeedsDisplay();
    // Only the columns on show are handed to Qt, which converts them to the screen's format.
    // Pixels no line has reached yet are all zero: black, with the alpha byte ignored.
    const QImage shown(shownRows_.data(), columns, rows, WaterfallImage::kBytesPerRow, QImage::Format_RGBX8888);
    painter.drawImage(QPoint(0, 0), shown);
}

void WaterfallView::mousePressEvent(QMouseEvent* event)
{
    // The unit under the pointer, by its lower left corner in the view's y-up units: the
    // bottom row reads 0, so a click reads the lower edge of the band its row shows.
    const QPointF position = event->position();
    const QPointF location(std::floor(position.x()), height() - 1 - std::floor(position.y()));
    if (event->button() == Qt::LeftButton)
        mouseDown(location);
    else if (event->button() == Qt::RightButton)
        rightMouseDown(location);
}

void WaterfallView::rightMouseDown(QPointF location)
{
    sonarith::Log("rightMouseDown %g %g", location.x(), location.y());
    rightClickX_ = static_cast<float>(location.x());
}

void WaterfallView::mouseDown(QPointF location)
{
    if (!settings_)
        return;
    const auto y = static_cast<float>(location.y());
    const FrequencyReadout readout =
        ReadFrequency(y, settings_->startHz.load(), settings_->endHz.load(), boundsHeight_);
    sonarith::Log("mouseDown %g  %g  %g  %g  ", double(y), double(readout.hz), double(readout.span),
                  double(readout.hzPerUnit));
    emit setMouseHz(readout.hz, static_cast<float>(location.x()) - rightClickX_);
}
