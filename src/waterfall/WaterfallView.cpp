#include "waterfall/WaterfallView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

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
    frameTimer_->setSingleShot(true);
    connect(frameTimer_, &QTimer::timeout, this, &WaterfallView::displayIfNeeded);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        sonarith::LogWarning("The waterfall cannot be woken for its redraws (eventfd: %s); it shows the picture only "
                      "when the window is drawn for other reasons",
                      std::strerror(errno));
        return;
    }
    wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(wakeNotifier_, &QSocketNotifier::activated, this, &WaterfallView::scheduleDisplay);
}

WaterfallView::~WaterfallView()
{
    delete wakeNotifier_;
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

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
    // A request while the flag is up is answered by the repaint already on its way.
    if (needsDisplay_.exchange(true, std::memory_order_relaxed) || wakeFd_ < 0)
        return;
    const std::uint64_t one = 1;
    // Never blocks: the counter is read back at every wake, long before it could fill.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void WaterfallView::scheduleDisplay()
{
    std::uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t drained = ::read(wakeFd_, &wakes, sizeof wakes);
    if (frameTimer_->isActive())
        return;
    const qint64 interval = RefreshIntervalMs(screen());
    const qint64 since = sinceDisplay_.isValid() ? sinceDisplay_.elapsed() : interval;
    frameTimer_->start(int(std::clamp<qint64>(interval - since, 0, interval)));
}

void WaterfallView::displayIfNeeded()
{
    // Lowered before the copy, so a line finished after it asks again.
    if (!needsDisplay_.exchange(false, std::memory_order_relaxed) || !offscreen_)
        return;
    sinceDisplay_.start();
    updateCopy();
    // What is on screen moves left with the picture (on the display server where it can), and
    // only the columns copied anew are painted.
    if (shown_.moved > 0)
        scroll(-shown_.moved, 0, QRect(0, 0, shown_.columns, shown_.rows));
    update(QRect(shown_.firstCopied, 0, shown_.columns - shown_.firstCopied, shown_.rows));
}

void WaterfallView::updateCopy()
{
    // The painter places its rows and its newest column by the bounds of the last draw.
    boundsHeight_ = height();
    offscreen_->setBounds(width(), height());
    // A copy that met a line being painted throughout is shown all the same, and the next
    // refresh shows the line complete.
    if (!offscreen_->updateView(shown_, width(), height()).whole)
        setNeedsDisplay();
}

void WaterfallView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!offscreen_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Shown first, or shown at another size: the copy is made for it now.
    if (shown_.columns != std::min(width(), WaterfallImage::kWidth) ||
        shown_.rows != std::min(height(), WaterfallImage::kHeight))
        updateCopy();
    // Each row of the copy is a ring: the columns from its origin on come first.
    const int columns = shown_.columns;
    const auto* pixels = reinterpret_cast<const uchar*>(shown_.pixels.data());
    const qsizetype stride = qsizetype(columns) * 4;
    const int left = columns - shown_.origin;
    painter.drawImage(0, 0, QImage(pixels + qsizetype(shown_.origin) * 4, left, shown_.rows, stride,
                                   QImage::Format_RGB32));
    painter.drawImage(left, 0, QImage(pixels, shown_.origin, shown_.rows, stride, QImage::Format_RGB32));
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
