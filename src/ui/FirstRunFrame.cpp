#include "ui/FirstRunFrame.h"

#include "ui/FirstRunPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// A window opens smaller than its laid-out size, to fit a free place, by no more than this
// share of it in either direction, so that it stays a good size to use.
constexpr double kLeastShareOfLaidOutSize = 0.75;

// The window manager's decorations around the window; none before it has framed the window
// (and none ever on the offscreen platform).
QMargins Decorations(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

bool Framed(const QWidget& window)
{
    return !Decorations(window).isNull();
}

// The application's other windows shown on the screen, not its menus, tooltips or dialogs.
QList<const QWidget*> ShownWindows(const QWidget& window, const QScreen& screen)
{
    QList<const QWidget*> shown;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->windowType() == Qt::Window && other->screen() == &screen)
            shown.push_back(other);
    return shown;
}

// The decorations the window manager gives a window: those of a window it has framed, the
// widest of them on every side.
QMargins ExpectedDecorations(const QList<const QWidget*>& shown)
{
    QMargins widest;
    for (const QWidget* other : shown) {
        const QMargins margins = Decorations(*other);
        widest = QMargins(std::max(widest.left(), margins.left()), std::max(widest.top(), margins.top()),
                          std::max(widest.right(), margins.right()), std::max(widest.bottom(), margins.bottom()));
    }
    return widest;
}

// A shown window's frame; for one shown so lately that the window manager has not framed it
// yet, its frame as it will be at the place it was given (first-run frames are placed by their
// outer corner).
QRect FrameOf(const QWidget& window, const QMargins& decorations)
{
    if (Framed(window))
        return window.frameGeometry();
    return QRect(window.pos(), window.size().grownBy(decorations));
}

// Places the window as it is first shown: its style has sized the controls then, its layout is
// activated and its content loaded, so its laid-out and least sizes are known. Once the window
// manager has framed it, it is placed again among the same windows if its frame is not the one
// planned: its decorations were not known yet, or it was not placed by its outer corner.
class FirstShowPlacement final : public QObject {
public:
    explicit FirstShowPlacement(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show && !planned_)
            Plan();
        else if (planned_ && Framed(window_) &&
                 (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Expose))
            Settle();
        return false;
    }

private:
    void Plan()
    {
        const QScreen* screen = window_.screen();
        QWindow* handle = window_.windowHandle();
        if (!screen || !handle)
            return;
        for (const QWidget* other : ShownWindows(window_, *screen))
            avoided_.push_back(other);
        planned_ = Place(Framed(window_) ? Decorations(window_) : ExpectedDecorations(Avoided()));
        // A window whose frame the window manager draws around it where it was put gets no move
        // then, but is exposed.
        handle->installEventFilter(this);
    }

    void Settle()
    {
        window_.removeEventFilter(this);
        window_.windowHandle()->removeEventFilter(this);
        // Queued: a move inside the events that framing sends is undone by what follows them.
        if (window_.frameGeometry() != *planned_)
            QMetaObject::invokeMethod(this, [this] { Place(Decorations(window_)); }, Qt::QueuedConnection);
        deleteLater();
    }

    QList<const QWidget*> Avoided() const
    {
        QList<const QWidget*> avoided;
        for (const QPointer<const QWidget>& other : avoided_)
            if (other && other->isVisible())
                avoided.push_back(other);
        return avoided;
    }

    // Gives the window its frame, decorations included, and returns that frame.
    QRect Place(const QMargins& decorations)
    {
        const QSize size = window_.size();
        const QSize least = (size * kLeastShareOfLaidOutSize).expandedTo(window_.minimumSize()).boundedTo(size);
        QList<QRect> frames;
        for (const QWidget* other : Avoided())
            frames.push_back(FrameOf(*other, decorations));
        const QRect frame = FirstRunPlacement(size.grownBy(decorations), least.grownBy(decorations),
                                              window_.screen()->availableGeometry(), frames);
        window_.resize(frame.size().shrunkBy(decorations));
        // Until the window manager has framed the window, a move places its inside; the window
        // is told its frame's position too, so that the window manager puts the outer corner there.
        window_.move(frame.topLeft());
        if (QWindow* handle = window_.windowHandle())
            handle->setFramePosition(frame.topLeft());
        return frame;
    }

    QWidget& window_;
    QList<QPointer<const QWidget>> avoided_; // the windows shown before it, on its screen
    std::optional<QRect> planned_;
};

} // namespace

void PlaceForFirstRun(QWidget& window)
{
    window.installEventFilter(new FirstShowPlacement(window));
}
