#include "ui/WindowFrame.h"

#include "ui/FirstRunFrame.h"
#include "ui/Preferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// How much of a restored frame must lie on one screen, in each direction, for the user to see
// and grab it; a smaller frame must lie on it whole.
constexpr qint64 kMinVisibleExtent = 48;
// A window may be larger than the screens (its least size beyond a small screen's), but not by
// more than this factor in either direction, so that its pixels can always be held.
constexpr qint64 kMostDesktopsAcross = 2;

class FrameAutosave final : public QObject {
public:
    FrameAutosave(QWidget& window, Preferences& preferences, QString name)
        : QObject(&window), window_(window), preferences_(preferences), name_(std::move(name))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            Save();
        return false;
    }

private:
    void Save()
    {
        const QRect frame = window_.geometry();
        preferences_.setString(name_, QStringLiteral("%1 %2 %3 %4")
                                          .arg(frame.x())
                                          .arg(frame.y())
                                          .arg(frame.width())
                                          .arg(frame.height()));
    }

    QWidget& window_;
    Preferences& preferences_;
    const QString name_;
};

// The length of [start, start + length) that falls in [lowest, lowest + extent), in 64 bits so
// that no stored value can overflow.
qint64 Overlap(qint64 start, qint64 length, qint64 lowest, qint64 extent)
{
    return std::max<qint64>(0, std::min(start + length, lowest + extent) - std::max(start, lowest));
}

bool VisibleOnAScreen(qint64 x, qint64 y, qint64 width, qint64 height)
{
    const qint64 wantedWidth = std::min(width, kMinVisibleExtent);
    const qint64 wantedHeight = std::min(height, kMinVisibleExtent);
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect area = screen->availableGeometry();
        return Overlap(x, width, area.x(), area.width()) >= wantedWidth &&
               Overlap(y, height, area.y(), area.height()) >= wantedHeight;
    });
}

// The stored "x y width height", when it is four whole numbers giving a frame of a sane size,
// that the user can see on one of the screens.
std::optional<QRect> UsableFrame(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    qint64 values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const auto [x, y, width, height] = values;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || width <= 0 || height <= 0)
        return std::nullopt;
    const QRect desktop = primary->virtualGeometry();
    if (width > kMostDesktopsAcross * desktop.width() || height > kMostDesktopsAcross * desktop.height() ||
        !VisibleOnAScreen(x, y, width, height))
        return std::nullopt;
    return QRect(int(x), int(y), int(width), int(height));
}

} // namespace

void SetWindowFrameAutosaveName(QWidget& window, Preferences& preferences, const QString& name)
{
    // Without a frame that can be shown the window takes its first-run frame, which is then
    // saved in its place.
    if (const std::optional<QRect> frame = UsableFrame(preferences.stringForKey(name)))
        window.setGeometry(*frame);
    else
        PlaceForFirstRun(window);
    window.installEventFilter(new FrameAutosave(window, preferences, name));
}
