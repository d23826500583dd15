/*
 * Checks the application as a whole: what it stores at the first run and at quit, how its menus
 * follow the recording state, and how its windows open, close and come back. Most tests run it
 * inside the test process through AppFixture: values are stored first, then it is started, driven
 * through menu items or keys, and quit before the store is read. Tests of signals and command-line
 * options start the real program and follow its output instead. Dialogs are answered from a
 * prepared list, so no test waits for a user.
 */
#include "AppTestSupport.h"

#include "app/ApplicationMenus.h"
#include "app/WindowTable.h"
#include "generator/Generator.h"
#include "generator/SweepController.h"
#include "generator/WindowControl.h"
#include "recorder/Recorder.h"
#include "scope/ScopeController.h"
#include "spectrum/SpectrumController.h"
#include "waterfall/WaterfallController.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct StoredValue {
    const char* key;
    const char* text;
};

// The other windows' first-run settings as the store holds them, in plain text.
constexpr StoredValue kFirstRunStore[] = {
    {"sweepStart", "20"},
    {"sweepEnd", "20000"},
    {"sweepRate", "90000"},
    {"spectrumStartFreq", "0"},
    {"spectrumEndFreq", "20000"},
    {"spectrumNumAvg", "1"},
    {"spectrumFillCheckbox", "0"},
    {"spectrumLogCheckbox", "0"},
    {"spectrumGridCheckbox", "1"},
    {"inputPopup", "0"},
    {"SPECTRUM_fftSizePopup", "8"},
    {"SPECTRUM_windowPopup", "1"},
    {"waterfallStartingFreq", "0"},
    {"waterfallEndingFreq", "20000"},
    {"waterfallGain", "10"},
    {"waterfallSpeedup", "10"},
    {"waterfallReceiverkHz", "0"},
    {"fftSizeLog2", "13"},
    {"WATERFALL_inputPopup", "0"},
    {"WATERFALL_fftSizePopup", "7"},
    {"WATERFALL_windowPopup", "0"},
    {"soundInputVolume", "700"},
};

TEST(ShellTest, FirstRunWritesEveryWindowsDefaultsAndQuittingTheChannels)
{
    AppFixture fixture;
    // This key alone does not make the run a later one, so the default of 10 replaces the 3. The
    // tests for later runs store a channel's Freq key.
    fixture.Store(QStringLiteral("waterfallGain"), QStringLiteral("3")); // replaced on a first run
    fixture.Start();
    // Written and saved at start-up, before anything quits.
    for (const StoredValue& entry : kFirstRunStore)
        EXPECT_EQ(fixture.StoredText(QLatin1String(entry.key)), QLatin1String(entry.text)) << entry.key;
    EXPECT_FALSE(fixture.StoreContains(QStringLiteral("sweepAmplitudeLeft")));

    fixture.Quit();
    // Channels 0 to 12 are spaced 100 Hz apart from 1000 Hz, so the last one stores 2200.
    for (int channel = 0; channel < 13; ++channel) {
        const QString n = QString::number(channel);
        EXPECT_EQ(fixture.StoredText(QStringLiteral("Freq") + n), QString::number(1000 + 100 * channel));
        EXPECT_EQ(fixture.StoredText(QStringLiteral("VolL") + n), QStringLiteral("1"));
        EXPECT_EQ(fixture.StoredText(QStringLiteral("VolR") + n), QStringLiteral("1"));
        EXPECT_EQ(fixture.StoredText(QStringLiteral("Phase") + n), QStringLiteral("0"));
        EXPECT_EQ(fixture.StoredText(QStringLiteral("GenType") + n), QStringLiteral("0"));
        EXPECT_EQ(fixture.StoredText(QStringLiteral("Enabled") + n), QStringLiteral("0"));
    }
    EXPECT_EQ(fixture.StoredText(QStringLiteral("MAIN_outputPopup")), QStringLiteral("0"));
    // The frame is readable text, "x y width height".
    EXPECT_EQ(fixture.StoredText(QStringLiteral("GENERATOR_WINDOW_FRAME")).split(QLatin1Char(' ')).size(), 4);
}

TEST(ShellTest, ALaterRunLeavesTheOtherWindowsKeysAlone)
{
    AppFixture fixture;
    // A channel key in the store makes this a later run, in which no defaults are written. The
    // waterfallGain of 3 would have become 10 on a first run.
    fixture.Store(QStringLiteral("Freq3"), QStringLiteral("440"));
    fixture.Store(QStringLiteral("waterfallGain"), QStringLiteral("3"));
    fixture.Start();
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("waterfallGain")), QStringLiteral("3"));
    EXPECT_FALSE(fixture.StoreContains(QStringLiteral("spectrumNumAvg")));
}

// Every window saves its keys at quit; the store, large as it may be, is written once for all.
TEST(ShellTest, QuittingWithEveryWindowOpenWritesTheStoreOnce)
{
    AppFixture fixture;
    fixture.Store(QStringLiteral("Freq0"), QStringLiteral("500"));
    // 4 << 20 is 4194304 characters, which makes each write of the store a costly one. The size is
    // checked again after the quit to show that the value came through whole.
    fixture.Store(QStringLiteral("notes"), QString(4 << 20, QLatin1Char('n')));
    fixture.Start();
    fixture.Open<SweepController>("sweep");
    fixture.Open<SpectrumController>("spectrum");
    fixture.Open<WaterfallController>("waterfall");
    fixture.Open<ScopeController>("scope");
    // What opening the windows stored is written first, as the event loop runs.
    QCoreApplication::sendPostedEvents();

    // Taken after the pending write has been delivered. Otherwise that write would be counted with
    // the quit, and the difference could be 2.
    const int writesBefore = fixture.app().preferences().writeCount();
    fixture.Quit();
    EXPECT_EQ(fixture.app().preferences().writeCount() - writesBefore, 1);
    EXPECT_EQ(fixture.StoredText(QStringLiteral("notes")).size(), 4 << 20);
    // Keys of two of the windows show that the single write came after they had saved, not before.
    EXPECT_TRUE(fixture.StoreContains(QStringLiteral("SCOPE_sweepText")));
    EXPECT_TRUE(fixture.StoreContains(QStringLiteral("sweepStart")));
}

TEST(ShellTest, QuittingWithoutTheSweepWindowLeavesTheSweepKeysAlone)
{
    AppFixture fixture;
    fixture.Store(QStringLiteral("Freq0"), QStringLiteral("500"));
    fixture.Store(QStringLiteral("sweepStart"), QStringLiteral("123.5"));
    // Differs from the 0 the generator has without the sweep window, so the last check can tell
    // whether the stored value was loaded.
    fixture.Store(QStringLiteral("sweepEnabled"), QStringLiteral("1"));
    fixture.Start();
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepStart")), QStringLiteral("123.5"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepEnabled")), QStringLiteral("1"));
    for (const char* key : {"sweepEnd", "sweepRate", "sweepAmplitudeLeft", "sweepAmplitudeRight",
                            "sweepLeftEnabled", "sweepRightEnabled", "sweepReverse", "sweepLog"})
        EXPECT_FALSE(fixture.StoreContains(QLatin1String(key))) << key;
    EXPECT_EQ(fixture.app().generator().sweepSettings.sweepEnabled.load(), 0); // never loaded
}

TEST(ShellTest, MenuValidationFollowsTheRecordingState)
{
    AppFixture fixture;
    fixture.Start();
    QAction* start = fixture.MenuItemWithTag(kStartRecordingTag);
    QAction* stop = fixture.MenuItemWithTag(kStopRecordingTag);
    // Both pointers are used without a check from here on, so a missing item has to end the test.
    ASSERT_TRUE(start && stop);
    EXPECT_EQ(start->text(), QStringLiteral("Start &Recording…"));
    EXPECT_EQ(stop->text(), QStringLiteral("S&top Recording"));
    WindowControl& window = fixture.app().windowControl();
    // Counts how many of seven items unrelated to recording are refused. The result must be 0 both
    // before and during a recording. A missing item is reported but not counted, and the test goes
    // on.
    const auto others = [&] {
        int disabled = 0;
        for (const char* title : {"&Open Settings…", "&Save Settings…", "&Quit", "&Generator", "S&weep",
                                  "Sonarith &Help", "&About Sonarith"}) {
            QAction* item = fixture.MenuItem(QString::fromUtf8(title));
            EXPECT_TRUE(item) << title;
            if (item && !window.validateMenuItem(*item))
                ++disabled;
        }
        return disabled;
    };

    // validateMenuItem gives the rule's answer, while isEnabled shows whether it was applied to
    // the action. Both are checked, since a shortcut goes by the action's state.
    EXPECT_TRUE(window.validateMenuItem(*start));
    EXPECT_FALSE(window.validateMenuItem(*stop));
    EXPECT_FALSE(stop->isEnabled()); // its shortcut does nothing either
    EXPECT_EQ(others(), 0);

    // The answer must be in place before the trigger, because the dialog is asked for the path
    // while the action runs.
    fixture.dialogs.answers = {fixture.folder.filePath(QStringLiteral("take.wav"))};
    start->trigger();
    ASSERT_TRUE(IsRecording(fixture.app().recorder()));
    EXPECT_FALSE(window.validateMenuItem(*start));
    EXPECT_TRUE(window.validateMenuItem(*stop));
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ(others(), 0);

    stop->trigger();
    EXPECT_FALSE(IsRecording(fixture.app().recorder()));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
}

TEST(ShellTest, ARecordingThatCannotBeCreatedTellsTheUser)
{
    AppFixture fixture;
    fixture.Start();
    // The folders in this path do not exist, so the dialog succeeds and creating the file fails.
    fixture.dialogs.answers = {fixture.folder.filePath(QStringLiteral("missing/folder/take.wav"))};
    fixture.MenuItemWithTag(kStartRecordingTag)->trigger();
    // value(0) gives an empty string when no dialog was shown, so the check fails without reading
    // past the end of the list.
    EXPECT_EQ(fixture.dialogs.messages.value(0), QStringLiteral("Choose file to save recording to"));
    EXPECT_FALSE(IsRecording(fixture.app().recorder()));
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    EXPECT_TRUE(fixture.dialogs.errors[0].contains(QStringLiteral("take.wav"))) << qPrintable(fixture.dialogs.errors[0]);
}

TEST(ShellTest, ACancelledRecordingDialogChangesNothing)
{
    AppFixture fixture;
    fixture.Start();
    // No answer has been prepared, which stands for a user who cancels the dialog.
    fixture.MenuItemWithTag(kStartRecordingTag)->trigger();
    EXPECT_FALSE(IsRecording(fixture.app().recorder()));
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
}

TEST(ShellTest, ASecondaryWindowClosedIsShownAgainWithItsState)
{
    AppFixture fixture;
    fixture.Start();
    // Looks the window up anew at each call, so a replaced window would be noticed. The cast gives
    // null if there is no window or one of another type.
    const auto sweepWindow = [&] { return dynamic_cast<SweepController*>(fixture.app().window("sweep")); };
    LogCapture log;
    fixture.MenuItem(QStringLiteral("S&weep"))->trigger();
    SweepController* sweep = sweepWindow();
    ASSERT_TRUE(sweep);
    EXPECT_TRUE(sweep->isVisible());
    // The window's line appears once when it is made. Checking the count again at the end shows
    // that no second window was made, which an equal pointer alone would not prove, as an address
    // can be used again.
    EXPECT_EQ(log.CountStartingWith("sweep: "), 1);

    // Text set in code raises no editingFinished signal. The value must still be in the generator
    // once the window has been shown again.
    sweep->ui.startFreq->setText(QStringLiteral("440"));
    sweep->close();
    EXPECT_FALSE(sweep->isVisible());
    EXPECT_EQ(sweepWindow(), sweep);

    fixture.MenuItem(QStringLiteral("S&weep"))->trigger();
    EXPECT_EQ(sweepWindow(), sweep); // not created again
    EXPECT_TRUE(sweep->isVisible());
    EXPECT_EQ(sweep->ui.startFreq->text(), QStringLiteral("440"));
    EXPECT_EQ(fixture.app().generator().sweepSettings.sweepStart.load(), 440.0);
    EXPECT_EQ(log.CountStartingWith("sweep: "), 1);
}

// The real program, stopped by SIGTERM as a desktop session does at logout, saves its state
// exactly as when the user quits.
TEST(ShellTest, TerminationSignalQuitsTheWayQuitDoes)
{
    QTemporaryDir folder;
    const QString store = folder.filePath(QStringLiteral("sonarith.conf"));
    QProcess program;
    StartApplication(program, QStringLiteral(SONARITH_APP), store);
    ASSERT_TRUE(program.waitForStarted());
    // The first-run defaults are saved during start-up: the program is up once they are there.
    for (int wait = 0; wait < 100 && !QFileInfo::exists(store); ++wait)
        program.waitForReadyRead(100);
    // Guards against a program that failed to start properly: its output becomes the failure
    // message, and no signal is sent to it.
    ASSERT_TRUE(QFileInfo::exists(store)) << program.readAll().constData();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    // A signal that is not handled would be reported as CrashExit. A normal exit with code 0 shows
    // that the program caught it and left through its usual end.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Nothing has been taken from the output on the way here, so this reads all of it, from
    // start-up to the last line.
    EXPECT_TRUE(program.readAll().contains("applicationWillTerminate"));
    // Read from the file with a plain QSettings. Channel 12 is the last of the channels saved at
    // quit, and its default is 1000 + 12 * 100.
    EXPECT_EQ(QSettings(store, QSettings::IniFormat).value(QStringLiteral("Freq12")).toString(),
              QStringLiteral("2200"));
}

// --show opens windows at start as their menu items do; a name the table does not have is a
// usage error that lists the names there are.
TEST(ShellTest, ShowOpensTheNamedWindowsAtStart)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* expected;
    };
    // The option is given both as two arguments and with an equals sign. The expected text is
    // searched for within the output, so more may follow it, such as further window names after
    // "scope". One unknown name is enough for exit code 2, even beside a valid one.
    const Case cases[] = {
        {{QStringLiteral("--show"), QStringLiteral("sweep")}, 0, "sweep: SweepController("},
        {{QStringLiteral("--show=generator,sweep")}, 0, "sweep: SweepController("},
        {{QStringLiteral("--show"), QStringLiteral("waterfall")}, 0, "waterfall: WaterfallController("},
        {{QStringLiteral("--show"), QStringLiteral("sweep,nope")}, 2,
         "there is no window \"nope\"; the windows are: generator, sweep, spectrum, waterfall, scope"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QProcess program;
        StartApplication(program, QStringLiteral(SONARITH_APP), folder.filePath(QStringLiteral("p.conf")),
                         c.arguments);
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        // Ends when the text appears, when the program exits by itself as it does on a usage
        // error, or after about ten seconds.
        for (int wait = 0; wait < 100 && !output.contains(c.expected) && program.state() == QProcess::Running;
             ++wait) {
            program.waitForReadyRead(100);
            output += program.readAll();
        }
        if (c.exitCode == 0) // it runs until told to quit
            ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(10000));
        // Output written just before the exit may have been missed by the loop, so the rest is
        // collected before it is checked.
        output += program.readAll();
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(output.contains(c.expected)) << output.constData();
    }
}

// The windows open at quit are stored, and open again at the next start unless --show names
// others.
TEST(ShellTest, TheWindowsOpenAtQuitOpenAgainAtTheNextStart)
{
    AppFixture fixture;
    fixture.Start();
    for (const char* name : {"spectrum", "scope", "sweep"})
        fixture.app().showWindow(name);
    // A closed window still exists but no longer counts as open, so "sweep" is missing from the
    // stored list.
    fixture.app().window("sweep")->window().close();
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("openWindows")), QStringLiteral("spectrum,scope"));

    // "nowhere" is no window's name. In the stored list it is passed over and "scope" still opens,
    // while the same mistake in --show ends the program.
    fixture.Store(QStringLiteral("openWindows"), QStringLiteral("scope,nowhere"));
    // Both programs use the same store. The first quits with the scope window open, so the key
    // still names it for the second, where --show has to win over it.
    const struct {
        QStringList arguments;
        const char* opened;
        const char* notOpened;
    } cases[] = {
        {{}, "scope: ScopeController(", "sweep: SweepController("},
        {{QStringLiteral("--show"), QStringLiteral("sweep")}, "sweep: SweepController(", "scope: ScopeController("},
    };
    for (const auto& c : cases) {
        QProcess program;
        StartApplication(program, QStringLiteral(SONARITH_APP), fixture.StorePath(), c.arguments);
        ASSERT_TRUE(program.waitForStarted());
        QByteArray output;
        for (int wait = 0; wait < 100 && !output.contains(c.opened) && program.state() == QProcess::Running; ++wait) {
            program.waitForReadyRead(100);
            output += program.readAll();
        }
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(10000));
        output += program.readAll();
        EXPECT_TRUE(output.contains(c.opened)) << output.constData();
        // Checked after the exit on the complete output, so a window that opened late is caught
        // too.
        EXPECT_FALSE(output.contains(c.notOpened)) << output.constData();
    }
}

// Every window carries the same menus: each item is one action, so its shortcut works from
// the window in front and its validation holds in each window's menus.
TEST(ShellTest, EveryWindowCarriesTheMenus)
{
    AppFixture fixture;
    fixture.Start();
    const QList<QAction*> items = fixture.app().menus().Items();
    for (const WindowRow& row : WindowTable()) {
        // Windows are made when they are first shown, so this must come before the lookup below,
        // whose result is used without a check.
        fixture.app().showWindow(row.name);
        const QWidget& window = fixture.app().window(row.name)->window();
        // Compares pointers: each window must hold the very same action, not one with the same
        // text. A copy would have an enabled state of its own.
        for (QAction* item : items)
            EXPECT_EQ(AppFixture::MenuItemIn(window, item->text()), item) << row.name << " " << qPrintable(item->text());
    }
}

// Keys sent to the sweep window act as they would from the generator window.
TEST(ShellTest, AShortcutSentToTheSweepWindowActsAsFromTheGeneratorWindow)
{
    AppFixture fixture;
    fixture.Start();
    Application& app = fixture.app();
    SweepController& sweep = fixture.Open<SweepController>("sweep");
    // An assertion that fails in here leaves the lambda, not the test, and the key is then not
    // sent. The window is made active first because Qt by default delivers a shortcut to the
    // active window's actions.
    const auto press = [&](const char* keys) {
        QCoreApplication::processEvents(); // no activation left pending from before
        QApplication::setActiveWindow(&sweep);
        ASSERT_EQ(QApplication::activeWindow(), &sweep);
        // Splits the text into what keyClick needs: "Ctrl+Shift+R" becomes the key R with the
        // control and shift modifiers.
        const QKeySequence sequence(QString::fromLatin1(keys));
        QTest::keyClick(&sweep, Qt::Key(sequence[0].key()), sequence[0].keyboardModifiers());
    };

    press("Ctrl+M");
    EXPECT_TRUE(app.generator().outputMuted.load());
    press("Ctrl+M");
    EXPECT_FALSE(app.generator().outputMuted.load());

    fixture.dialogs.answers = {fixture.folder.filePath(QStringLiteral("take.wav"))};
    press("Ctrl+R");
    ASSERT_TRUE(IsRecording(app.recorder()));
    // Start is disabled now in the sweep window's menus too, and its shortcut does nothing.
    EXPECT_FALSE(AppFixture::MenuItemIn(sweep, QStringLiteral("Start &Recording…"))->isEnabled());
    EXPECT_TRUE(AppFixture::MenuItemIn(sweep, QStringLiteral("S&top Recording"))->isEnabled());
    press("Ctrl+R");
    // Still the one message from the first Ctrl+R, so the second press did not open another
    // dialog.
    EXPECT_EQ(fixture.dialogs.messages.size(), 1);
    press("Ctrl+Shift+R");
    EXPECT_FALSE(IsRecording(app.recorder()));

    press("Ctrl+1");
    // The change of active window arrives as an event, so it is waited for instead of being
    // checked at once.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&app.windowControl()));
}

TEST(ShellTest, TheWindowMenuHasOneItemPerWindowOfTheTable)
{
    AppFixture fixture;
    fixture.Start();
    for (const WindowRow& row : WindowTable()) {
        // Title and shortcut both come from the table, so a row added there is covered without a
        // change here.
        QAction* item = fixture.MenuItem(QString::fromUtf8(row.menuTitle));
        ASSERT_TRUE(item) << row.name;
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut))) << row.name;
        item->trigger();
        ASSERT_TRUE(fixture.app().window(row.name)) << row.name;
        // The generator window is open before its item is triggered and must stay visible; the
        // others become visible through their items.
        EXPECT_TRUE(fixture.app().window(row.name)->window().isVisible()) << row.name;
    }
}

} // namespace

namespace {

TEST(ShellTest, AStoreThatCannotBeWrittenIsReportedAtTheFirstRun)
{
    AppFixture fixture;
    QFile blocker(fixture.folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the store's folder should be
    blocker.close();
    // Built directly instead of through fixture.Start() to give it a store path of its own. The
    // fixture lends its folder and dialogs and is declared first, so it outlives the application
    // that refers to them.
    Application app({fixture.folder.filePath(QStringLiteral("blocked/sonarith.conf"))}, fixture.dialogs,
                    std::make_unique<FakeAudioServices>());
    // The error is there as soon as the constructor returns: the first-run defaults are saved
    // during start-up, not at a later event.
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    EXPECT_TRUE(fixture.dialogs.errors[0].contains(QStringLiteral("blocked/sonarith.conf")));
}

} // namespace
