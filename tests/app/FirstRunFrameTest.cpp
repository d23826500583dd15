/*
 * Starts the real application as a child process with an empty store on an offscreen screen of a
 * chosen size, then checks where its windows were placed. A screen description written as JSON
 * becomes the platform argument, the program's output tells when the windows are open, and SIGTERM
 * makes it quit and store its frames. Those frames are read back through Preferences, widened by
 * the decorations, and compared with the screen and with one another. The order matters: the store
 * is read after the program has exited.
 */
#include "AppTestSupport.h"
#include "ui/Preferences.h"

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

namespace {

// An offscreen screen of this size; its windows have the platform's small decorations.
QString OffscreenPlatform(const QTemporaryDir& folder, int width, int height)
{
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    // The destructor closes the file on return, so the description is on disk before the program
    // starts. The caller's folder has to outlive that program.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    return QStringLiteral("offscreen:configfile=") + path;
}

QRect ParsedFrame(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char(' '));
    // "10 20 300 200" gives QRect(10, 20, 300, 200). Any other number of parts gives an empty
    // rectangle, and an empty text does too, as it splits into one part.
    return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) : QRect();
}

// The offscreen platform's decorations around a window's inside.
constexpr int kDecoration = 2;

// Starts the application on a first run with these windows open, quits, and gives each window's
// outer frame as stored.
std::vector<std::pair<std::string, QRect>> FramesOnAFirstRun(int width, int height, const QStringList& windows)
{
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("p.conf"));
    QProcess program;
    StartApplication(program, QStringLiteral(SONARITH_APP), store,
                     {QStringLiteral("--show"), windows.join(QLatin1Char(','))}, OffscreenPlatform(folder, width, height));
    EXPECT_TRUE(program.waitForStarted());
    const QByteArray lastOpened = windows.back().toLatin1() + ": ";
    QByteArray output;
    // At most 100 waits of up to 100 ms each. A program that exits early ends the loop at once
    // instead of using up the ten seconds.
    for (int wait = 0; wait < 100 && !output.contains(lastOpened) && program.state() == QProcess::Running; ++wait) {
        program.waitForReadyRead(100);
        output += program.readAll();
    }
    program.waitForReadyRead(300);
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_TRUE(output.contains(lastOpened)) << output.constData();

    const Preferences preferences(store);
    std::vector<std::pair<std::string, QRect>> frames;
    // The generator window is not named in the --show list but is checked as well, so it goes
    // first.
    for (const QString& name : QStringList{QStringLiteral("generator")} + windows) {
        // The stored frame is the inside of the window: 10 20 300 200 becomes an outer frame of 8
        // 18 304 204.
        const QRect inside = ParsedFrame(preferences.stringForKey(name.toUpper() + QStringLiteral("_WINDOW_FRAME")));
        frames.emplace_back(name.toStdString(),
                            inside.marginsAdded(QMargins(kDecoration, kDecoration, kDecoration, kDecoration)));
    }
    return frames;
}

TEST(FirstRunFrameTest, FirstRunFramesLieInsideTheScreenAndApartWhereThereIsRoom)
{
    const struct {
        int width, height;
        const char* windows;
        bool apart;
    } cases[] = {
        {1920, 1080, "spectrum,scope", true},
        {1920, 1080, "measurement", true},
        {1600, 1000, "spectrum,sweep", true},
        {1600, 1000, "scope", true},
        {1600, 1000, "waterfall,scope,measurement", false},
        {1024, 768, "sweep,spectrum,waterfall,scope,measurement", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.windows);
        const QRect area(0, 0, c.width, c.height);
        const auto frames =
            FramesOnAFirstRun(c.width, c.height, QString::fromLatin1(c.windows).split(QLatin1Char(',')));
        for (const auto& [name, frame] : frames)
            EXPECT_TRUE(area.contains(frame)) << name << ": " << frame.x() << ' ' << frame.y() << ' ' << frame.width()
                                              << ' ' << frame.height();
        if (!c.apart)
            continue;
        // Takes each pair once: three frames give 0-1, 0-2 and 1-2. Frames that merely touch share
        // no pixel, so they do not intersect.
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j) {
                EXPECT_FALSE(frames[i].second.intersects(frames[j].second))
                    << frames[i].first << " and " << frames[j].first;
            }
    }
}

} // namespace
