#include "ui/Preferences.h"
#include "ui/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kKey = QStringLiteral("TEST_WINDOW_FRAME");
const QRect kDefaultFrame(20, 30, 200, 150);

} // namespace

void PrintTo(const QRect& frame, std::ostream* out)
{
    *out << frame.x() << ' ' << frame.y() << ' ' << frame.width() << ' ' << frame.height();
}

namespace {

// The frame a window gets from a stored value, its frame and outer frame once shown (a window
// without a stored frame is placed then), and what is stored then.
struct Restored {
    QRect frame;
    QRect shown;
    QRect outer;
    std::string stored;
};

Restored Restore(const QString& stored)
{
    QTemporaryDir folder;
    Preferences store(folder.filePath(QStringLiteral("sonarith.conf")));
    store.setString(kKey, stored);
    QWidget window;
    window.setGeometry(kDefaultFrame);
    SetWindowFrameAutosaveName(window, store, kKey);
    const QRect frame = window.geometry();
    window.show();
    QCoreApplication::processEvents();
    return {frame, window.geometry(), window.frameGeometry(), store.stringForKey(kKey).toStdString()};
}

TEST(WindowFrame, AStoredFrameOnTheScreenIsRestored)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 400);
    ASSERT_GE(screen.height(), 300);
    const struct {
        const char* stored;
        QRect frame;
    } cases[] = {
        {"100 80 300 200", QRect(100, 80, 300, 200)},
        {" 5  6   70 40 ", QRect(5, 6, 70, 40)},
        // Partly off the screen, as a user may leave a window, with enough of it to grab.
        {"-250 -150 300 200", QRect(-250, -150, 300, 200)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.stored);
        EXPECT_EQ(Restore(QLatin1String(entry.stored)).frame, entry.frame);
    }
}

TEST(WindowFrame, AFrameThatCannotBeShownGivesTheFirstRunFrameWhichIsSaved)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString justOffTheRight = QStringLiteral("%1 0 300 200").arg(screen.right() - 10);
    // Larger than the screens is allowed up to twice their extent, for a window whose least
    // size is beyond a small screen's.
    const QString tooWide =
        QStringLiteral("0 0 %1 100").arg(2 * QGuiApplication::primaryScreen()->virtualGeometry().width() + 1);
    const QString cases[] = {
        QStringLiteral("2147483647 2147483647 2147483647 2147483647"),
        QStringLiteral("2147483000 0 1000 1000"),
        QStringLiteral("-2147483648 -2147483648 100 100"),
        QStringLiteral("0 0 100000 100000"),
        tooWide,
        justOffTheRight,
        QStringLiteral("0 0 0 100"),
        QStringLiteral("0 0 100 -5"),
        QStringLiteral("nan 0 100 100"),
        QStringLiteral("0 0 1e3 100"),
        QStringLiteral("0 0 99999999999 100"),
        QStringLiteral("0 0 100"),
        QString(),
    };
    for (const QString& stored : cases) {
        SCOPED_TRACE(stored.toStdString());
        const Restored restored = Restore(stored);
        // Its own size, with nothing else shown, at the corner of the available area.
        EXPECT_EQ(restored.shown.size(), kDefaultFrame.size());
        EXPECT_EQ(restored.outer.topLeft(), screen.topLeft());
        const QRect& frame = restored.shown;
        EXPECT_EQ(restored.stored, QStringLiteral("%1 %2 %3 %4")
                                       .arg(frame.x())
                                       .arg(frame.y())
                                       .arg(frame.width())
                                       .arg(frame.height())
                                       .toStdString());
    }
}

} // namespace
