#include "AppTestSupport.h"

#include "app/SignalQuit.h"
#include "ui/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

constexpr int kQuitPatienceMilliseconds = 10000;

void WriteFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The real program on a store that makes it warn at start-up: SIGTERM still quits it, and it
// saves as it does when the user quits.
TEST(TerminationTest, ASignalQuitsAndSavesWhileAStartUpWarningIsUp)
{
    QTemporaryDir folder;
    const QString unreadable = folder.filePath(QStringLiteral("sonarith.conf"));
    const QByteArray unparsable = "[General]\nFreq0\n";
    WriteFile(unreadable, unparsable);
    WriteFile(folder.filePath(QStringLiteral("blocked")), {}); // a file where a folder should be
    const struct {
        QString store;
        const char* warning;
        // The program is up once this file is there.
        QString upOnceThere;
    } cases[] = {
        {unreadable, "Settings Could Not Be Read", unreadable + QStringLiteral(".bad")},
        {folder.filePath(QStringLiteral("blocked/sonarith.conf")), "Settings Will Not Be Kept", {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.warning);
        QProcess program;
        StartApplication(program, QStringLiteral(SONARITH_APP), entry.store);
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        const auto up = [&] {
            return entry.upOnceThere.isEmpty() ? output.contains("BuildControls") : QFileInfo::exists(entry.upOnceThere);
        };
        for (int wait = 0; wait < 100 && !up(); ++wait) {
            program.waitForReadyRead(100);
            output += program.readAll();
        }
        ASSERT_TRUE(up()) << output.constData();
        ::kill(pid_t(program.processId()), SIGTERM);
        const bool finished = program.waitForFinished(kQuitPatienceMilliseconds);
        if (!finished)
            program.kill();
        ASSERT_TRUE(finished) << "the program did not quit on SIGTERM";
        output += program.readAll();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(output.contains("applicationWillTerminate")) << output.constData();
    }
    // The unreadable file is kept aside as it was, and the store saved in its place.
    EXPECT_EQ(ReadFile(unreadable + QStringLiteral(".bad")), unparsable);
    EXPECT_EQ(QSettings(unreadable, QSettings::IniFormat).value(QStringLiteral("Freq12")).toString(),
              QStringLiteral("2200"));
}

TEST(TerminationTest, AnUnreadableStoreIsReportedAsUnreadableAndKeptAside)
{
    AppFixture fixture;
    WriteFile(fixture.StorePath(), "[General]\nFreq0\nFreq1=5\n");
    fixture.Start();
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    const QString notice = fixture.dialogs.errors[0];
    EXPECT_TRUE(notice.startsWith(QStringLiteral("Settings Could Not Be Read: Sonarith could not read its "
                                                 "preferences file “%1”")
                                      .arg(fixture.StorePath())))
        << qPrintable(notice);
    EXPECT_TRUE(notice.contains(QStringLiteral("kept as “%1.bad”").arg(fixture.StorePath()))) << qPrintable(notice);
    EXPECT_FALSE(notice.contains(QStringLiteral("cannot write"))) << qPrintable(notice);
    // A first run: the defaults, not what could be read of the file.
    EXPECT_EQ(fixture.StoredText(QStringLiteral("Freq1")), QString());
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepRate")), QStringLiteral("90000"));
}

// A modal dialog runs an event loop of its own: a termination signal dismisses it and quits,
// whether the application's event loop had started (a dialog the user opened) or not (a
// dialog during start-up).
TEST(TerminationTest, ASignalDismissesAModalDialogAndQuits)
{
    AppFixture fixture;
    fixture.Start();
    QuitOnTerminationSignals();
    NativeDialogs dialogs;
    const auto modalThenSignal = [&dialogs] {
        QTimer::singleShot(200, [] { ::kill(::getpid(), SIGTERM); });
        dialogs.showError(nullptr, QStringLiteral("Modal"), QStringLiteral("Waits for an answer"));
    };
    // Ends the loop that runs when the quit was lost, again and again: a dialog that stayed up
    // was ended with the first.
    QTimer patience;
    QObject::connect(&patience, &QTimer::timeout, [] { QCoreApplication::exit(1); });

    for (const bool loopRunning : {false, true}) {
        SCOPED_TRACE(loopRunning ? "in the event loop" : "before the event loop");
        int quits = 0;
        const QMetaObject::Connection counting =
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&quits] { ++quits; });
        patience.start(kQuitPatienceMilliseconds);
        if (loopRunning)
            QTimer::singleShot(0, modalThenSignal);
        else
            modalThenSignal(); // returns once the signal dismissed the dialog
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the quit was lost";
        patience.stop();
        QObject::disconnect(counting);
        EXPECT_EQ(quits, 1);
    }
    EXPECT_EQ(fixture.StoredText(QStringLiteral("Freq12")), QStringLiteral("2200"));
}

} // namespace
