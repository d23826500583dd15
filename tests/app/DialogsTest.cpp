/*
 * Checks what the file dialogs are asked, which folder they start in, and when a chosen folder is
 * remembered. Each test gets a temporary home and an application started in it; Choose scripts one
 * answer and triggers a menu item, and Asked returns the question that this produced. Since a
 * question is formed before its answer arrives, the effect of a choice shows only in the next
 * dialog of the same kind. The last test looks at file icons instead and does without the dialogs.
 */
#include "AppTestSupport.h"

#include "generator/WindowControl.h"
#include "recorder/Recorder.h"
#include "ui/FileNameIcons.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A home folder of the test's own, so the dialogs' first folders are known.
class DialogsTest : public testing::Test {
protected:
    // The variables are changed before Start, so the application never sees the real home folder.
    // The old values are kept for TearDown.
    void SetUp() override
    {
        savedHome_ = qgetenv("HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        fixture.Start();
    }

    void TearDown() override
    {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so isNull decides between removing it and restoring it.
        qputenv("HOME", savedHome_);
        if (savedConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }

    // Creates the folder as well as naming it. Until a test calls this for Music, the home has no
    // such folder, which the first test relies on.
    QString Folder(const char* name) const
    {
        const QString path = home.filePath(QLatin1String(name));
        QDir().mkpath(path);
        return path;
    }

    // Replaces the whole script, so an answer left over from an earlier item cannot reach this
    // dialog. The item must exist, with its ampersand and ellipsis spelled as in the menu.
    void Choose(const char* item, const QString& answer)
    {
        fixture.dialogs.answers = {answer};
        fixture.MenuItem(QString::fromUtf8(item))->trigger();
    }

    // Needs at least one dialog to have been shown. The reference points into a growing vector, so
    // it should not be held across another Choose.
    const FileQuestion& Asked() const { return fixture.dialogs.asked.back(); }

    // Declared before the fixture and therefore destroyed after it: the application is gone before
    // its home folder is deleted.
    QTemporaryDir home;
    AppFixture fixture;

private:
    QByteArray savedHome_;
    QByteArray savedConfig_;
};

TEST_F(DialogsTest, RecordingsStartInTheMusicFolderThenInTheLastOneAndGetTheirSuffix)
{
    Choose("Start &Recording…", QString()); // cancelled: remembers nothing
    EXPECT_EQ(Asked().folder, home.path()); // no Music folder yet
    EXPECT_EQ(Asked().suffix, QStringLiteral("wav"));
    EXPECT_EQ(Asked().filter, QStringLiteral("WAV audio (*.wav *.WAV)"));

    const QString music = Folder("Music");
    const QString takes = Folder("takes");
    Choose("Start &Recording…", takes + QStringLiteral("/first"));
    // The answer lies in takes, but the dialog opened before it was given. With nothing remembered
    // from the cancelled dialog, it started in Music, which exists by now.
    EXPECT_EQ(Asked().folder, music);
    ASSERT_TRUE(IsRecording(fixture.app().recorder()));
    // The answer had no suffix, so "first" became "first.wav".
    EXPECT_EQ(fixture.app().recorder().recordPath, (takes + QStringLiteral("/first.wav")).toStdString());
    fixture.MenuItem(QStringLiteral("S&top Recording"))->trigger();

    Choose("Start &Recording…", takes + QStringLiteral("/second.WAV")); // a suffix of its own stays
    EXPECT_EQ(Asked().folder, takes);
    EXPECT_EQ(fixture.app().recorder().recordPath, (takes + QStringLiteral("/second.WAV")).toStdString());
    fixture.MenuItem(QStringLiteral("S&top Recording"))->trigger();

    // The settings dialogs keep a folder of their own.
    Choose("&Save Settings…", QString());
    EXPECT_EQ(Asked().folder, home.path());

    fixture.Quit();
    // Read after quitting. The cancelled settings dialog in between has not disturbed the
    // recording folder.
    EXPECT_EQ(fixture.StoredText(QStringLiteral("recordingFolder")), takes);
}

TEST_F(DialogsTest, SettingsFilesFilterOnTheirSuffixAndAFolderThatIsGoneIsNotUsed)
{
    const QString presets = Folder("presets");
    Choose("&Save Settings…", presets + QStringLiteral("/channels"));
    EXPECT_EQ(Asked().folder, home.path());
    EXPECT_EQ(Asked().suffix, QStringLiteral("sgen"));
    // Only the beginning is compared, as the filter may go on with further entries; the failure
    // message prints all of it.
    EXPECT_TRUE(Asked().filter.startsWith(QStringLiteral("Generator settings (*.sgen)"))) << qPrintable(Asked().filter);
    EXPECT_TRUE(QFileInfo(presets + QStringLiteral("/channels.sgen")).isFile());

    Choose("&Open Settings…", presets + QStringLiteral("/channels.sgen"));
    EXPECT_EQ(Asked().folder, presets);
    // The first question of this test came from the save dialog, so both dialogs must offer the
    // identical filter.
    EXPECT_EQ(Asked().filter, fixture.dialogs.asked.front().filter);
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());

    // The remembered folder disappears while the application runs, so the next dialog has to
    // notice that and fall back to the home folder.
    QDir(presets).removeRecursively();
    Choose("&Open Settings…", QString());
    EXPECT_EQ(Asked().folder, home.path());
}

TEST_F(DialogsTest, AFolderIsRememberedOnlyOnceAFileWasWrittenThereAndOneThatTakesNoFileIsNotOffered)
{
    // No user, not even root, can create a file in /proc, so the failure does not depend on who
    // runs the test.
    Choose("Start &Recording…", QStringLiteral("/proc/take.wav"));
    EXPECT_FALSE(IsRecording(fixture.app().recorder()));
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    Choose("&Save Settings…", QStringLiteral("/proc/channels.sgen"));
    EXPECT_EQ(fixture.dialogs.errors.size(), 2);
    fixture.Quit();
    // The keys must be absent altogether; StoredText could not tell that from an empty value.
    EXPECT_FALSE(fixture.StoreContains(QStringLiteral("recordingFolder")));
    EXPECT_FALSE(fixture.StoreContains(QStringLiteral("settingsFolder")));

    // Stored by an earlier version, /proc is a folder no file can be made in: not offered.
    const QString music = Folder("Music");
    // Put directly into the store, since choosing /proc in a dialog has just been shown to leave
    // no trace. The restarted application then begins with these values.
    fixture.Store(QStringLiteral("recordingFolder"), QStringLiteral("/proc"));
    fixture.Store(QStringLiteral("settingsFolder"), QStringLiteral("/proc"));
    fixture.Restart();
    Choose("Start &Recording…", QString());
    // The two kinds fall back differently: recordings to Music when it exists, settings to the
    // home folder.
    EXPECT_EQ(Asked().folder, music);
    Choose("&Open Settings…", QString());
    EXPECT_EQ(Asked().folder, home.path());
}

// The listing shows a file's type by its name: a script with no suffix is not opened to find
// it out, so it is typed as a file with nothing in it is.
TEST_F(DialogsTest, TheDialogsTellAFilesTypeWithoutReadingIt)
{
    // Neither name has a suffix, so judging by name alone must give both the same type, although
    // one has a shell script's first line.
    const QString script = home.filePath(QStringLiteral("script"));
    const QString empty = home.filePath(QStringLiteral("empty"));
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
    scriptFile.write("#!/bin/sh\necho hello\n");
    // Closing flushes the text to disk, where the provider that reads contents has to find it in
    // the last check.
    scriptFile.close();
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();

    const FileNameIcons icons;
    EXPECT_EQ(icons.type(QFileInfo(script)), icons.type(QFileInfo(empty)));
    EXPECT_NE(QFileIconProvider().type(QFileInfo(script)), icons.type(QFileInfo(empty))); // the usual one reads it
}

} // namespace
