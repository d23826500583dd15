#include "ui/WindowFrame.h"

#include "ui/Preferences.h"

#include <QEvent>
#include <QWidget>

namespace {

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

} // namespace

void SetWindowFrameAutosaveName(QWidget& window, Preferences& preferences, const QString& name)
{
    const QStringList parts = preferences.stringForKey(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() == 4) {
        bool ok[4] = {};
        const QRect frame(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]),
                          parts[3].toInt(&ok[3]));
        if (ok[0] && ok[1] && ok[2] && ok[3] && frame.width() > 0 && frame.height() > 0)
            window.setGeometry(frame);
    }
    window.installEventFilter(new FrameAutosave(window, preferences, name));
}
