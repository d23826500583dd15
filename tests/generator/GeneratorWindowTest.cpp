/*
 * Drives the generator window through its widgets and menu commands and checks where each action
 * ends up. Every test starts an AppFixture, and whatever must be in the store goes in before
 * Start(), which loads it. An edit is followed from the widget to the atomics in the Generator's
 * rows and bank, and in some tests on to the store after Quit() or to the bytes of a saved
 * settings file. File dialogs take their path from fixture.dialogs.answers, so that list is filled
 * before the command runs; prompts and errors are collected in the same object. Tests that save
 * edited or opened values first pump one buffer, so that the render cycle has taken the rows.
 */
#include "AppTestSupport.h"

#include "ui/ControlTag.h"
#include "ui/NumberField.h"
#include "generator/Generator.h"
#include "generator/SettingsFile.h"
#include "generator/SweepController.h"
#include "generator/WindowControl.h"
#include "generator/WindowView.h"
#include "support/SmallDisk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Nothing is stored before Start(), so every row has to come from the defaults. The frequencies
// climb by 100 a channel, from 1000 on channel 0 to 2200 on channel 12.
TEST(GeneratorWindowTest, FirstRunShowsThirteenDefaultRows)
{
    AppFixture fixture;
    fixture.Start();
    const WindowControl& window = fixture.app().windowControl();
    for (int channel = 0; channel < 13; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_FALSE(window.view->enabledButtons[channel]->isChecked());
        EXPECT_EQ(window.view->typePopups[channel]->currentText(), QStringLiteral("Sine"));
        EXPECT_EQ(window.view->typePopups[channel]->count(), 8);
        EXPECT_EQ(window.view->freqFields[channel]->text(), QString::number(1000 + 100 * channel));
        EXPECT_EQ(window.view->phaseFields[channel]->text(), QStringLiteral("0"));
        EXPECT_EQ(window.view->volLTexts[channel]->text(), QStringLiteral("100"));
        EXPECT_EQ(window.view->volRTexts[channel]->text(), QStringLiteral("100"));
        // The frames and tags the rows are built at.
        const int y = 43 + 30 * channel;
        // Rows lie 30 apart. Channel 0 has y = 43, so its controls start at 40; channel 12 has y =
        // 403 and starts at 400. The level labels sit at y itself, three below the controls of
        // their row.
        EXPECT_EQ(window.view->enabledButtons[channel]->geometry(), QRect(14, y - 3, 40, 20));
        EXPECT_EQ(window.view->typePopups[channel]->geometry(), QRect(64, y - 3, 110, 25));
        EXPECT_EQ(window.view->freqFields[channel]->geometry(), QRect(200, y - 3, 85, 20));
        EXPECT_EQ(window.view->phaseFields[channel]->geometry(), QRect(300, y - 3, 85, 20));
        EXPECT_EQ(window.view->volLSliders[channel]->geometry(), QRect(400, y - 3, 125, 25));
        EXPECT_EQ(window.view->volLTexts[channel]->geometry(), QRect(525, y, 40, 20));
        EXPECT_EQ(window.view->volRSliders[channel]->geometry(), QRect(570, y - 3, 125, 25));
        EXPECT_EQ(window.view->volRTexts[channel]->geometry(), QRect(695, y, 40, 20));
        // The hundreds of a tag tell the kind of control and the rest tells the channel: 504 is
        // the left level slider of channel 4. The slider test below finds these same numbers in
        // the log, so the two have to change together.
        EXPECT_EQ(Tag(*window.view->enabledButtons[channel]), 100 + channel);
        EXPECT_EQ(Tag(*window.view->typePopups[channel]), 200 + channel);
        EXPECT_EQ(Tag(*window.view->freqFields[channel]), 300 + channel);
        EXPECT_EQ(Tag(*window.view->phaseFields[channel]), 400 + channel);
        EXPECT_EQ(Tag(*window.view->volLSliders[channel]), 500 + channel);
        EXPECT_EQ(Tag(*window.view->volRSliders[channel]), 600 + channel);
        // The rows the render cycle reads hold what the controls show.
        const ChannelRows& rows = fixture.app().generator().rows;
        // Whole numbers of this size are exact in a double, so comparing without a tolerance
        // holds.
        EXPECT_EQ(rows.freqValue[channel].load(), 1000.0 + 100 * channel);
        EXPECT_EQ(rows.typeIndex[channel].load(), 0);
        EXPECT_EQ(rows.enabledState[channel].load(), 0);
    }
    // The heading shares its x of 200 with the frequency fields and stands above the first row,
    // whose controls begin at 40.
    EXPECT_EQ(window.view->labelFreq->pos(), QPoint(200, 20));
}

// One store content and what the window must show after loading it. The keys are stems to which
// the test adds the channel number, so "Freq" is stored as Freq0 to Freq12.
struct LoadCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> store; // applied to every channel
    // Null skips the check: default frequencies differ from channel to channel, so no single text
    // could fit them.
    const char* freqText;
    const char* phaseText;
    const char* waveform;
    bool enabled;
    const char* levelText;
    // Whether loading is expected to treat the store as that of a first run and write the other
    // defaults to it.
    bool firstRun;
};

class GeneratorLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(GeneratorLoadTest, LoadsClampsAndDetectsBlankChannels)
{
    const LoadCase& entry = GetParam();
    AppFixture fixture;
    // The entries have to be stored before Start(), because the window reads them while the
    // application starts.
    for (int channel = 0; channel < 13; ++channel)
        for (const auto& [key, value] : entry.store)
            fixture.Store(QLatin1String(key) + QString::number(channel), QLatin1String(value));
    fixture.Start();
    const WindowControl& window = fixture.app().windowControl();
    // The first channel, one in the middle and the last stand for all thirteen, which hold the
    // same entries.
    for (int channel : {0, 3, 12}) {
        SCOPED_TRACE(channel);
        if (entry.freqText) {
            EXPECT_EQ(window.view->freqFields[channel]->text(), QLatin1String(entry.freqText));
        }
        EXPECT_EQ(window.view->phaseFields[channel]->text(), QLatin1String(entry.phaseText));
        EXPECT_EQ(window.view->typePopups[channel]->currentText(), QLatin1String(entry.waveform));
        EXPECT_EQ(window.view->enabledButtons[channel]->isChecked(), entry.enabled);
        EXPECT_EQ(window.view->volLTexts[channel]->text(), QLatin1String(entry.levelText));
    }
    // The test never stores this key itself, so finding it shows that start-up wrote the first-run
    // defaults.
    EXPECT_EQ(fixture.StoreContains(QStringLiteral("spectrumNumAvg")), entry.firstRun);
}

// Values outside a range go to its nearest end: frequency 0.5 becomes 1 and 30000 becomes 22000,
// phase -400 becomes -360, level 2 shows as 100 and -1 as 0. Type 9 ends as Off and -2 as Sine;
// Enabled counts as on for 5 and off for -1. A key absent from a channel that is not blank reads
// as 0, not as its default: NotANumber stores only a frequency and so shows level 0, where the
// blank case shows 100.
INSTANTIATE_TEST_SUITE_P(
    Stores, GeneratorLoadTest,
    testing::Values(
        // Phase and on/off play no part in blankness: the defaults keep them.
        LoadCase{"BlankButPhaseAndOn", {{"Phase", "90"}, {"Enabled", "1"}}, nullptr, "90", "Sine", true, "100", true},
        LoadCase{"LowFrequency", {{"Freq", "0.5"}, {"VolL", "0.25"}, {"VolR", "1"}}, "1", "0", "Sine", false, "25", false},
        LoadCase{"BeyondTheRanges", {{"Freq", "30000"}, {"Phase", "-400"}, {"VolL", "2"}, {"GenType", "9"}, {"Enabled", "5"}},
                 "22000", "-360", "Off", true, "100", false},
        LoadCase{"BelowTheRanges", {{"Freq", "100"}, {"VolL", "-1"}, {"GenType", "-2"}, {"Enabled", "-1"}},
                 "100", "0", "Sine", false, "0", false},
        // Not a number is not 0, so the channel is not blank.
        LoadCase{"NotANumber", {{"Freq", "nan"}}, "1", "0", "Sine", false, "0", false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Each slider must write only its own side of its own channel, and name itself in the log by its
// tag.
TEST(GeneratorWindowTest, ALevelSliderSetsTheBankAndItsLabel)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    // The capture has to exist before the slider moves, since the line is logged during
    // setValue().
    LogCapture log;
    // The slider has 1000 steps, so the middle is 500 and the level 500 / 1000 is exactly 0.5,
    // which allows the exact comparison.
    window.view->volLSliders[4]->setValue(window.view->volLSliders[4]->maximum() / 2);
    EXPECT_EQ(fixture.app().generator().bank.volL[4].load(), 0.5);
    EXPECT_EQ(window.view->volLTexts[4]->text(), QStringLiteral("50"));
    EXPECT_TRUE(log.Contains("volSliderEvent 504"));

    window.view->volRSliders[12]->setValue(0);
    EXPECT_EQ(fixture.app().generator().bank.volR[12].load(), 0.0);
    EXPECT_EQ(window.view->volRTexts[12]->text(), QStringLiteral("0"));
    EXPECT_TRUE(log.Contains("volSliderEvent 612"));
    // Channel 12's left level is still the default, so moving the right slider has not touched it.
    EXPECT_EQ(fixture.app().generator().bank.volL[12].load(), 1.0);
}

TEST(GeneratorWindowTest, EveryEditReachesTheRowsAndATypedFrequencyIsSavedClamped)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    ChannelRows& rows = fixture.app().generator().rows;
    window.view->freqFields[2]->setText(QStringLiteral("3"));
    // setText() alone has to update the row, with no Enter and no loss of focus.
    EXPECT_EQ(rows.freqValue[2].load(), 3.0);
    window.view->freqFields[2]->setText(QStringLiteral("30000"));
    // The row takes the typed number as it is. The upper limit of 22000 shows only in the stored
    // value at the end of the test.
    EXPECT_EQ(rows.freqValue[2].load(), 30000.0);
    window.view->phaseFields[2]->setText(QStringLiteral("400"));
    window.view->typePopups[2]->setCurrentIndex(6);
    EXPECT_EQ(rows.typeIndex[2].load(), 6);
    window.view->enabledButtons[2]->setChecked(true);
    EXPECT_EQ(rows.enabledState[2].load(), 1);

    // The order matters: edit, render a buffer, quit, then read the store. By then the frequency
    // 30000 has become 22000 and the phase 400 has become 360, while type and on/off are stored as
    // set.
    fixture.PumpOutput(1);
    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("Freq2")), QStringLiteral("22000"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("Phase2")), QStringLiteral("360"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("GenType2")), QStringLiteral("6"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("Enabled2")), QStringLiteral("1"));
}

// Pins the byte layout, which files already saved depend on. Frequencies and levels are
// little-endian doubles in blocks of 800 bytes, room for 100 each. Thirteen channels fill 104
// bytes of a block, and the remainder must be zero.
TEST(GeneratorWindowTest, SavedSettingsFileAfterAFirstRun)
{
    AppFixture fixture;
    fixture.Start();
    const QString path = fixture.folder.filePath(QStringLiteral("channels.settings"));
    fixture.dialogs.answers = {path};
    fixture.MenuItem(QStringLiteral("&Save Settings…"))->trigger();
    EXPECT_EQ(fixture.dialogs.messages.value(0), QStringLiteral("Settings file to save"));
    const QByteArray bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 4000);
    // 1000.0 is 0x408F400000000000, stored lowest byte first; the next eight bytes are channel 1's
    // 1100.0, and offset 1600 holds the first left level, 1.0.
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0000000000408f40"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray::fromHex("0000000000309140"));
    EXPECT_EQ(bytes.mid(1600, 8), QByteArray::fromHex("000000000000f03f"));
    // The first four ranges are the unused ends of the blocks. The last, 3200 to 4000, is zero
    // throughout because Sine is type 0 and every channel is off.
    for (const auto& [begin, end] : {std::pair{104, 800}, {904, 1600}, {1704, 2400}, {2504, 3200}, {3200, 4000}})
        EXPECT_EQ(bytes.mid(begin, end - begin), QByteArray(end - begin, '\0')) << begin;
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
}

TEST(GeneratorWindowTest, OpeningASettingsFileShowsEveryChannelFromIt)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    Generator& generator = fixture.app().generator();

    ChannelSettingsList channels{};
    for (int channel = 0; channel < 13; ++channel) {
        // One third has no short decimal form, so it tests that the field shows enough digits to
        // give back the same double; the other channels have values such as 103.5 that are exact
        // in binary. The right level is left at 0 to show that the file replaces the default of
        // 1.0.
        channels[channel].freq = channel == 0 ? 1.0 / 3.0 : 100.5 + channel;
        channels[channel].phase = -45.25;
        channels[channel].volL = 0.75;
        channels[channel].genType = 3;
        channels[channel].enabled = 1;
    }
    const SettingsImage image = EncodeSettingsImage(channels);
    const QString path = fixture.folder.filePath(QStringLiteral("mix.settings"));
    {
        // The inner scope closes the file, which flushes it, before the application opens the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
    }
    // Cleared after start-up, so that finding it set at the end can only be the work of opening
    // the file.
    generator.pending.phaseReset.store(false);
    LogCapture log;
    fixture.dialogs.answers = {path};
    fixture.MenuItem(QStringLiteral("&Open Settings…"))->trigger();
    EXPECT_EQ(fixture.dialogs.messages.value(0), QStringLiteral("Settings file to open"));
    EXPECT_TRUE(log.Contains(path.toStdString()));
    EXPECT_TRUE(log.Contains("4000"));
    for (int channel = 0; channel < 13; ++channel) {
        SCOPED_TRACE(channel);
        // The shortest text that reads back as the very value in the file.
        EXPECT_EQ(window.view->freqFields[channel]->text(),
                  channel == 0 ? QStringLiteral("0.3333333333333333") : QStringLiteral("%1.5").arg(100 + channel));
        EXPECT_EQ(generator.rows.freqValue[channel].load(), channels[channel].freq);
        EXPECT_EQ(window.view->phaseFields[channel]->text(), QStringLiteral("-45.25"));
        EXPECT_EQ(window.view->typePopups[channel]->currentText(), QStringLiteral("Triangle"));
        EXPECT_TRUE(window.view->enabledButtons[channel]->isChecked());
        EXPECT_EQ(window.view->volLTexts[channel]->text(), QStringLiteral("75"));
        EXPECT_EQ(generator.bank.volL[channel].load(), 0.75);
        EXPECT_EQ(generator.bank.volR[channel].load(), 0.0);
    }
    EXPECT_TRUE(generator.pending.phaseReset.load());
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
}

// A file that is no settings file changes no channel; its reason names it. A device that never
// ends is not read.
TEST(GeneratorWindowTest, AFileThatIsNoSettingsFileIsRefusedAndChangesNothing)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    Generator& generator = fixture.app().generator();
    const QString shortFile = fixture.folder.filePath(QStringLiteral("short.settings"));
    {
        QFile file(shortFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Eight bytes of 0x40 read as a double of about 32.5, so a file applied in part would show
        // in channel 0 in place of 1000.
        file.write(QByteArray(1600, '\x40'));
    }
    const std::pair<QString, QString> cases[] = {
        {shortFile, QStringLiteral("it is 1600 bytes, not the 4000 bytes of a settings file")},
        {QStringLiteral("/dev/zero"), QStringLiteral("it is not a regular file")},
        {fixture.folder.path(), QStringLiteral("Is a directory")},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        // Errors and the phase request are cleared on every pass; otherwise the count of one and
        // the final flag could be left over from the case before.
        fixture.dialogs.errors.clear();
        generator.pending.phaseReset.store(false);
        fixture.dialogs.answers = {path};
        window.menuOpenSettings();
        ASSERT_EQ(fixture.dialogs.errors.size(), 1);
        EXPECT_EQ(fixture.dialogs.errors[0], QStringLiteral("Settings Not Opened: “%1” could not be read: %2.").arg(path, reason));
        EXPECT_EQ(window.view->freqFields[0]->text(), QStringLiteral("1000"));
        EXPECT_EQ(generator.rows.freqValue[0].load(), 1000.0);
        EXPECT_EQ(generator.bank.volL[0].load(), 1.0);
        // The phase reset is requested even when the file is refused, just as after a cancelled
        // dialog.
        EXPECT_TRUE(generator.pending.phaseReset.load());
    }
}

TEST(GeneratorWindowTest, OpenedLevelsAreKeptAsTheyAreAndSavedBackUnchanged)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    // Frequencies and phases within the render cycle's ranges, so they come back unchanged.
    ChannelSettingsList channels{};
    for (int channel = 1; channel < 13; ++channel)
        channels[channel].freq = 200.0 + channel;
    // In order: frequency, phase, left level, right level, type, on/off. The left level of 2.0 is
    // beyond what a slider can show, and the right level has more digits than 1000 steps can hold.
    channels[0] = {440.0, 12.5, 2.0, 0.123456789, 4, 1};
    const SettingsImage image = EncodeSettingsImage(channels);
    const QString path = fixture.folder.filePath(QStringLiteral("loud.settings"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(image.data()), qint64(image.size()));
    }
    fixture.dialogs.answers = {path};
    window.menuOpenSettings();
    EXPECT_EQ(window.view->volLTexts[0]->text(), QStringLiteral("200"));
    // The slider stops at its end while the label says 200. Placing the slider must not write its
    // own value back to the bank, or 2.0 would turn into 1.0 and 0.123456789 into 0.123.
    EXPECT_EQ(window.view->volLSliders[0]->value(), window.view->volLSliders[0]->maximum());
    EXPECT_EQ(window.view->volRTexts[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(window.view->typePopups[0]->currentText(), QStringLiteral("White"));
    EXPECT_TRUE(window.view->enabledButtons[0]->isChecked());

    fixture.PumpOutput(1);
    const QString saved = fixture.folder.filePath(QStringLiteral("again.settings"));
    fixture.dialogs.answers = {saved};
    window.menuSaveSettings();
    // Comparing the whole image catches a level saved from a slider or a label instead of the
    // bank, as well as any change to the other channels.
    EXPECT_EQ(ReadFile(saved), QByteArray(reinterpret_cast<const char*>(image.data()), qint64(image.size())));
}

TEST(GeneratorWindowTest, ACancelledOpenStillResetsThePhases)
{
    AppFixture fixture;
    fixture.Start();
    Generator& generator = fixture.app().generator();
    generator.pending.phaseReset.store(false);
    // No answer has been given to the dialogs, which stands for the user cancelling. No error may
    // follow, unlike with a file that cannot be read.
    fixture.app().windowControl().menuOpenSettings();
    EXPECT_TRUE(generator.pending.phaseReset.load());
    EXPECT_EQ(generator.rows.freqValue[0].load(), 1000.0);
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty());
}

TEST(GeneratorWindowTest, AnUnreadableFileTellsTheUserAndKeepsTheChannels)
{
    AppFixture fixture;
    fixture.Start();
    Generator& generator = fixture.app().generator();
    generator.pending.phaseReset.store(false);
    fixture.dialogs.answers = {fixture.folder.filePath(QStringLiteral("no such file"))};
    fixture.app().windowControl().menuOpenSettings();
    // Exactly one message, and it has to contain the name of the file. The channels keep their
    // first-run values, yet the phase reset is still requested.
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    EXPECT_TRUE(fixture.dialogs.errors[0].contains(QStringLiteral("no such file")));
    EXPECT_EQ(fixture.app().windowControl().view->freqFields[0]->text(), QStringLiteral("1000"));
    EXPECT_EQ(generator.bank.volL[0].load(), 1.0);
    EXPECT_TRUE(generator.pending.phaseReset.load());
}

TEST(GeneratorWindowTest, ASettingsFileThatCannotBeWrittenTellsTheUserWhy)
{
    AppFixture fixture;
    fixture.Start();
    // A directory with the name of a settings file: the save has to fail on the target itself,
    // while the other case fails on a parent folder that does not exist.
    const QString folder = fixture.folder.filePath(QStringLiteral("channels.sgen"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const std::pair<QString, const char*> cases[] = {
        {fixture.folder.filePath(QStringLiteral("missing/folder/channels.settings")), "No such file or directory"},
        {folder, "Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(reason);
        fixture.dialogs.errors.clear();
        fixture.dialogs.answers = {path};
        fixture.app().windowControl().menuSaveSettings();
        ASSERT_EQ(fixture.dialogs.errors.size(), 1);
        EXPECT_EQ(fixture.dialogs.errors[0],
                  QStringLiteral("Settings Not Saved: %1 could not be written: %2.").arg(path, QLatin1String(reason)));
    }
    // A failed save must not have removed the directory or put a file in its place.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(GeneratorWindowTest, SavingOntoAFullDiskKeepsTheOldFileAndSaysWhy)
{
    // Needs a small file system of its own to fill; where that cannot be mounted, the test is
    // skipped and the reason is printed.
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    AppFixture fixture;
    fixture.Start();
    const QString path = QString::fromStdString(disk.Path("channels.settings").string());
    // As long as a real settings file but filled with a byte pattern of its own, so that a
    // truncated or partly overwritten file would not compare equal.
    const QByteArray old(4000, '\x5a');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Filled only after the old file is written, because there would be no room for it afterwards.
    disk.Fill();
    fixture.dialogs.answers = {path};
    fixture.app().windowControl().menuSaveSettings();
    // A save that truncated the target before writing would already have lost these bytes when the
    // disk ran out.
    EXPECT_EQ(ReadFile(path), old);
    ASSERT_EQ(fixture.dialogs.errors.size(), 1);
    EXPECT_EQ(fixture.dialogs.errors[0],
              QStringLiteral("Settings Not Saved: %1 could not be written: No space left on device.").arg(path));
}

// The labels beside a level slider, for the rows and the sweep alike.
struct LevelCase {
    int sliderValue; // of 1000 steps
    const char* percent;
    const char* dbfs;
};

// The decibel figure is 20 · log10(value / 1000): 500 gives −6.02, shown as −6.0, and 10 gives
// −40. Zero has no logarithm and is shown as −∞. The minus is the typographic sign, not a hyphen,
// so these texts must be read as UTF-8 and not as Latin-1.
constexpr LevelCase kLevels[] = {
    {1000, "100", "0.0"},
    {500, "50", "−6.0"},
    {10, "1", "−40.0"},
    {0, "0", "−∞"},
};

TEST(GeneratorWindowTest, LevelsShowInPercentAndInDbfs)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    SweepController& sweep = fixture.Open<SweepController>("sweep");
    EXPECT_EQ(sweep.ui.amplitudeLeftDbfs->text(), QStringLiteral("−∞ dBFS")); // the first-run amplitude
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.sliderValue);
        // Left and right are moved on different channels, so that channel 6's right label can be
        // checked for staying at 0.0 throughout.
        window.view->volLSliders[6]->setValue(c.sliderValue);
        window.view->volRSliders[7]->setValue(c.sliderValue);
        EXPECT_EQ(window.view->volLTexts[6]->text(), QString::fromUtf8(c.percent));
        EXPECT_EQ(window.view->volLDbfsTexts[6]->text(), QString::fromUtf8(c.dbfs));
        EXPECT_EQ(window.view->volRDbfsTexts[7]->text(), QString::fromUtf8(c.dbfs));
        EXPECT_EQ(window.view->volRDbfsTexts[6]->text(), QStringLiteral("0.0")); // the other side stays

        sweep.ui.amplitudeRight->setValue(c.sliderValue);
        // The sweep's labels carry their units, " %" and " dBFS", where the rows show bare
        // numbers.
        EXPECT_EQ(sweep.ui.amplitudeRightPercent->text(), QString::fromUtf8(c.percent) + QStringLiteral(" %"));
        EXPECT_EQ(sweep.ui.amplitudeRightDbfs->text(), QString::fromUtf8(c.dbfs) + QStringLiteral(" dBFS"));
    }
}

struct TextCase {
    const char* text;
    QValidator::State state;
};

// A line edit drops a keystroke whose result is Invalid, so every text on the way to a number,
// such as "-" or "1e", has to be Intermediate or it could not be typed at all. "nan" and "inf" are
// refused although Qt's own number parsing accepts them.
TEST(GeneratorWindowTest, NumberFieldsTakeOnlyWhatCanBePartOfANumber)
{
    const TextCase cases[] = {
        {"1000", QValidator::Acceptable},   {"-45.25", QValidator::Acceptable},
        {"+.5", QValidator::Acceptable},    {"1.", QValidator::Acceptable},
        {"1e-05", QValidator::Acceptable},  {"2.5E3", QValidator::Acceptable},
        {"", QValidator::Intermediate},     {"-", QValidator::Intermediate},
        {".", QValidator::Intermediate},    {"1e", QValidator::Intermediate},
        {"1e+", QValidator::Intermediate},  {"e5", QValidator::Intermediate}, // "1e5" less its 1
        {"abc", QValidator::Invalid},       {"1k", QValidator::Invalid},
        {"1,5", QValidator::Invalid},       {"1.2.3", QValidator::Invalid},
        {"1-", QValidator::Invalid},        {"--1", QValidator::Invalid},
        {"1e5e", QValidator::Invalid},      {"1 2", QValidator::Invalid},
        {"5 00", QValidator::Invalid},      {" 5", QValidator::Invalid},
        {"5 ", QValidator::Invalid},
        {"nan", QValidator::Invalid},       {"inf", QValidator::Invalid},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(NumberTextState(QString::fromUtf8(c.text)), c.state) << c.text;

    // Typed into a row, the letters are refused and every keystroke still reaches the row.
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    const ChannelRows& rows = fixture.app().generator().rows;
    for (QLineEdit* field : {window.view->freqFields[4], window.view->phaseFields[4]}) {
        field->clear();
        // Key by key: 1 is kept, k refused, 5 kept, then the space, the letters abc and the comma
        // refused, e and 3 kept, x and the last space refused. That leaves 15e3, which both rows
        // hold as 15000.
        QTest::keyClicks(field, QStringLiteral("1k5 abc,e3x "));
        EXPECT_EQ(field->text(), QStringLiteral("15e3"));
    }
    EXPECT_EQ(rows.freqValue[4].load(), 15000.0);
    EXPECT_EQ(rows.phaseValue[4].load(), 15000.0);
    window.view->freqFields[4]->clear();
    QTest::keyClicks(window.view->freqFields[4], QStringLiteral("-"));
    // A lone minus sign may stay in the field but is not yet a number, and the row holds 0 for it
    // rather than the earlier 15000.
    EXPECT_EQ(rows.freqValue[4].load(), 0.0);
    // Text the program sets is kept as set, and can be edited on.
    EXPECT_EQ(window.view->freqFields[0]->text(), QStringLiteral("1000"));
    // Position 4 is just behind "1000", so the typed 5 is appended and makes 10005.
    window.view->freqFields[0]->setCursorPosition(4);
    QTest::keyClicks(window.view->freqFields[0], QStringLiteral("5"));
    EXPECT_EQ(window.view->freqFields[0]->text(), QStringLiteral("10005"));
    EXPECT_EQ(rows.freqValue[0].load(), 10005.0);
}

// The mute silences the output and nothing else: not stored, and every start is unmuted.
TEST(GeneratorWindowTest, TheMuteIsShownPlainlyAndNotKept)
{
    AppFixture fixture;
    fixture.Start();
    WindowControl& window = fixture.app().windowControl();
    Generator& generator = fixture.app().generator();
    window.view->enabledButtons[0]->setChecked(true);
    EXPECT_EQ(window.statusLine->text(), QStringLiteral("1 channel playing on Speakers"));

    window.muteButton->click();
    // One click on the button has to bring the generator's flag, the checkable menu action, the
    // button's text and the status line into step.
    EXPECT_TRUE(generator.outputMuted.load());
    EXPECT_TRUE(window.muteAction->isChecked());
    EXPECT_EQ(window.muteButton->text(), QStringLiteral("Muted"));
    EXPECT_EQ(window.statusLine->text(), QStringLiteral("Output muted · 1 channel playing on Speakers"));
    // The channel stays on at full level while muted, so unmuting has nothing to restore.
    EXPECT_EQ(generator.rows.enabledState[0].load(), 1);
    EXPECT_EQ(generator.bank.volL[0].load(), 1.0);
    fixture.Quit();
    // The store is read from its file after quitting, and any key with "mute" in its name, in
    // either case, would fail the test.
    EXPECT_TRUE(QSettings(fixture.StorePath(), QSettings::IniFormat)
                    .allKeys()
                    .filter(QStringLiteral("mute"), Qt::CaseInsensitive)
                    .isEmpty());
}

} // namespace
