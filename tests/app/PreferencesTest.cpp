/*
 * Checks how settings are kept as text and how numbers are read from text. The store tests set
 * values in a Preferences object, synchronize it, and look at the file's bytes or read them
 * through a second object; the disk tests repeat this where the write must fail. The remaining
 * tests run the conversion functions for text fields and level percentages against known values,
 * with overflow and text that is no number among them.
 */
#include "ui/FieldValue.h"
#include "ui/LevelSlider.h"
#include "ui/Preferences.h"
#include "support/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. The "store"
// subfolder does not exist yet, which lets a test see it created or put a file in its way.
class PreferencesTest : public testing::Test {
protected:
    QString Path() const { return folder.filePath(QStringLiteral("store/sonarith.conf")); }
    QTemporaryDir folder;
};

TEST_F(PreferencesTest, MissingAndUnreadableKeysReadAsZero)
{
    Preferences store(Path());
    store.setString(QStringLiteral("word"), QStringLiteral("loud"));
    for (const char* key : {"missing", "word"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.floatForKey(QLatin1String(key)), 0.0f);
        EXPECT_EQ(store.doubleForKey(QLatin1String(key)), 0.0);
        EXPECT_EQ(store.integerForKey(QLatin1String(key)), 0);
        EXPECT_FALSE(store.boolForKey(QLatin1String(key)));
    }
}

TEST_F(PreferencesTest, NumbersAreStoredAsShortestPlainText)
{
    {
        Preferences store(Path());
        store.setFloat(QStringLiteral("sweepStart"), 20.0f);
        // As a double, 0.1f is 0.10000000149011612. Finding "level=0.1" in the file shows that the
        // digits are chosen for a float, and the reread below shows that they lose nothing.
        store.setFloat(QStringLiteral("level"), 0.1f);
        store.setDouble(QStringLiteral("soundInputVolume"), 700.0);
        store.setDouble(QStringLiteral("tenth"), 0.1);
        store.setInteger(QStringLiteral("MAIN_outputPopup"), -1);
        ASSERT_TRUE(store.synchronize()); // creates the missing folder
    }
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* line : {"sweepStart=20\n", "level=0.1\n", "soundInputVolume=700\n", "tenth=0.1\n",
                             "MAIN_outputPopup=-1\n"})
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.constData();

    Preferences reread(Path());
    EXPECT_EQ(reread.floatForKey(QStringLiteral("level")), 0.1f);
    EXPECT_EQ(reread.doubleForKey(QStringLiteral("tenth")), 0.1);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("MAIN_outputPopup")), -1);
}

TEST_F(PreferencesTest, TypedGettersReadWhatAPersonMayHaveWritten)
{
    Preferences store(Path());
    struct Case {
        const char* text;
        float asFloat;
        long long asInteger;
        bool asBool;
    };
    // Fractions are cut toward zero for integers, so -3.5 gives -3. 1e40 is too large for either
    // type: it becomes infinity as a float and the largest value as an integer. Words such as
    // "YES" count for the boolean alone, and trailing letters spoil the whole number here, so
    // "12abc" is 0.
    const Case cases[] = {
        {"2.75", 2.75f, 2, true},     {"-3.5", -3.5f, -3, true},   {" 12 ", 12.0f, 12, true},
        {"+4", 4.0f, 4, true},        {"true", 0.0f, 0, true},     {"YES", 0.0f, 0, true},
        {"0", 0.0f, 0, false},        {"1e40", INFINITY, std::numeric_limits<long long>::max(), true},
        {"12abc", 0.0f, 0, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        store.setString(QStringLiteral("key"), QLatin1String(entry.text));
        EXPECT_EQ(store.floatForKey(QStringLiteral("key")), entry.asFloat);
        EXPECT_EQ(store.integerForKey(QStringLiteral("key")), entry.asInteger);
        EXPECT_EQ(store.boolForKey(QStringLiteral("key")), entry.asBool);
    }
}

TEST_F(PreferencesTest, ReportsAStoreThatCannotBeWritten)
{
    QFile blocker(folder.filePath(QStringLiteral("store")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    Preferences store(Path());
    store.setInteger(QStringLiteral("key"), 1);
    EXPECT_FALSE(store.synchronize());
}

// A store written once on a small disk, which is then filled: room for the store's lock file,
// not for the store (QSettings locks, then writes).
class PreferencesDiskTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test meets the null store.
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        // The order counts: the first save needs a disk with room, the copy of the file is taken
        // next, and the disk is filled last. The new value is 8000 characters, more than the 4096
        // passed to Fill, so the next save cannot fit.
        store = std::make_unique<Preferences>(path);
        store->setInteger(QStringLiteral("Freq0"), 440);
        ASSERT_TRUE(store->synchronize());
        before = OnDisk();
        disk.Fill(4096);
        store->setString(QStringLiteral("notes"), QString(8000, QLatin1Char('n')));
    }

    QByteArray OnDisk() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Declared first because the path is made from it, and so destroyed last, after the store that
    // writes to it.
    SmallDisk disk;
    const QString path = QString::fromStdString(disk.Path("sonarith.conf").string());
    std::unique_ptr<Preferences> store;
    QByteArray before;
};

TEST_F(PreferencesDiskTest, AFullDiskLeavesTheStoreOnDiskAsItWas)
{
    EXPECT_FALSE(store->synchronize());
    EXPECT_EQ(OnDisk(), before);
    // The exact list also shows that the failed save left no lock file or half-written copy
    // behind.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              (QStringList{QStringLiteral("filler"), QStringLiteral("sonarith.conf")}));
}

// QSettings writes the store by itself once the event loop runs after a change: that write is
// checked too, and a full disk leaves the file as it was.
TEST_F(PreferencesDiskTest, AWriteOnItsOwnIsCheckedToo)
{
    // Delivers the pending update without running an event loop. The count of 2 is the save in
    // SetUp plus this failed attempt.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store->writeCount(), 2);
    EXPECT_EQ(OnDisk(), before);
}

// An editor may start the file with a UTF-8 byte-order mark: the file is read as it is.
TEST_F(PreferencesTest, AByteOrderMarkIsReadPast)
{
    // No Preferences object has created the folder yet, so the test does it before writing the
    // file by hand.
    QDir().mkpath(QFileInfo(Path()).absolutePath());
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF[General]\nFreq0=440\nsweepStart=20\n");
    }
    Preferences store(Path());
    EXPECT_FALSE(store.unreadable().found);
    EXPECT_EQ(store.floatForKey(QStringLiteral("Freq0")), 440.0f);
    EXPECT_EQ(store.floatForKey(QStringLiteral("sweepStart")), 20.0f);
    EXPECT_FALSE(QFile::exists(Path() + QStringLiteral(".bad")));
}

TEST(FieldValueTest, ReadsTheNumberATextBeginsWith)
{
    struct Case {
        const char* text;
        double value;
    };
    // Unlike the store's getters, this takes the longest number at the start and ignores the rest:
    // "440Hz" gives 440. The words "nan" and "-inf" count as no number and give 0, while 1e999
    // overflows to HUGE_VAL with its sign kept.
    const Case cases[] = {
        {"1000.00 ", 1000.0}, {"  -12.5", -12.5}, {"+7", 7.0},      {".25", 0.25},  {"3e2", 300.0},
        {"440Hz", 440.0},     {"", 0.0},          {"abc", 0.0},     {"nan", 0.0},   {"-inf", 0.0},
        {"--5", 0.0},         {"1e999", HUGE_VAL},  {"-1e999", -HUGE_VAL}, {"1e-999", 0.0},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(FieldDoubleValue(QLatin1String(entry.text)), entry.value) << entry.text;
}

TEST(FieldValueTest, ShortestExactTextReadsBackToTheSameValue)
{
    // The hard cases are the double just above 22000, the smallest positive double and the largest
    // finite one. One digit too few would read back as a different value.
    for (double value : {0.1, 1000.0, 1.0 / 3.0, -360.0, 22000.000000000004, 5e-324, 1.7976931348623157e308}) {
        const QString text = ShortestExactText(value);
        EXPECT_EQ(FieldDoubleValue(text), value) << qPrintable(text);
    }
    EXPECT_EQ(ShortestExactText(1000.0), QStringLiteral("1000"));
    EXPECT_EQ(ShortestExactText(0.1f), QStringLiteral("0.1"));
}

TEST(LevelPercentTest, TruncatesTowardZeroForEveryInput)
{
    // 0.555 is 55.5 percent and gives 55; -0.019 is -1.9 percent and gives -1, not -2. NaN and
    // values beyond the range of int need their own results, because converting them directly is
    // undefined in C++.
    EXPECT_EQ(LevelPercent(0.555), 55);
    EXPECT_EQ(LevelPercent(1.0), 100);
    EXPECT_EQ(LevelPercent(2.0), 200);
    EXPECT_EQ(LevelPercent(-0.019), -1);
    EXPECT_EQ(LevelPercent(std::nan("")), 0);
    EXPECT_EQ(LevelPercent(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(LevelPercent(-1e300), std::numeric_limits<int>::min());
}

} // namespace
