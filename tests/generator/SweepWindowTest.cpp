/*
 * Drives the sweep window inside a running application and checks that its controls, the
 * generator's sweep settings and the stored preferences agree. Values stored before the start
 * appear in both the controls and the settings once the window is open; from then on each edit
 * goes straight to the settings, and quitting writes them back to the store. The tests therefore
 * store before Start and read the stored text after Quit. The one-shot test also pumps output and
 * ticks the main window's timer by hand, so that its steps come in a fixed order.
 */
#include "AppTestSupport.h"

#include "generator/Generator.h"
#include "generator/SweepController.h"
#include "generator/WindowControl.h"
#include "ui/FieldValue.h"
#include "ui/Preferences.h"

#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

// Needs a started fixture. The reference is to the controller inside the application, so a test
// can use it to work the window's controls directly.
SweepController& OpenSweep(AppFixture& fixture)
{
    return fixture.Open<SweepController>("sweep");
}

TEST(SweepWindowTest, FirstOpeningInAFreshInstallation)
{
    AppFixture fixture;
    fixture.Start();
    // Must exist before the window is opened, since the two messages checked below are logged by
    // the opening.
    LogCapture log;
    SweepController& sweep = OpenSweep(fixture);
    EXPECT_TRUE(log.Contains("- (void)init"));
    EXPECT_TRUE(log.Contains("- (void)awakeFromNib"));
    EXPECT_EQ(sweep.ui.startFreq->text(), QStringLiteral("20"));
    EXPECT_EQ(sweep.ui.endFreq->text(), QStringLiteral("20000"));
    EXPECT_EQ(sweep.ui.rate->text(), QStringLiteral("90000"));
    EXPECT_EQ(sweep.ui.amplitudeLeft->value(), 0);
    EXPECT_EQ(sweep.ui.amplitudeRight->value(), 0);
    for (QCheckBox* box : {sweep.ui.enabledCheck, sweep.ui.leftEnabled, sweep.ui.rightEnabled, sweep.ui.reverse,
                           sweep.ui.logSweep})
        EXPECT_FALSE(box->isChecked()) << qPrintable(box->objectName());
    // The controls alone would not prove that the sweep has the same values, so the generator's
    // settings are checked as well.
    const SweepSettings& settings = fixture.app().generator().sweepSettings;
    EXPECT_EQ(settings.sweepStart.load(), 20.0);
    EXPECT_EQ(settings.sweepEnd.load(), 20000.0);
    EXPECT_EQ(settings.sweepRate.load(), 90000.0);
    EXPECT_EQ(settings.sweepEnabled.load(), 0);
}

TEST(SweepWindowTest, StoredSettingsLoadIntoTheControlsAndTheSweep)
{
    AppFixture fixture;
    fixture.Store(QStringLiteral("Freq0"), QStringLiteral("1000"));
    // An end below the start and a negative rate are stored on purpose: both must come through
    // unchanged, neither swapped nor clamped. The switches cover two spellings of on, "1" and
    // "true". The left switch and the reverse switch have no stored value, and must load as off.
    for (const auto& [key, value] : {std::pair{"sweepStart", "100.25"}, {"sweepEnd", "50"}, {"sweepRate", "-7"},
                                     {"sweepAmplitudeLeft", "0.5"}, {"sweepAmplitudeRight", "0.3"},
                                     {"sweepEnabled", "1"}, {"sweepRightEnabled", "1"}, {"sweepLog", "true"}})
        fixture.Store(QLatin1String(key), QLatin1String(value));
    fixture.Start();
    SweepController& sweep = OpenSweep(fixture);
    EXPECT_EQ(sweep.ui.startFreq->text(), QStringLiteral("100.25"));
    EXPECT_EQ(sweep.ui.rate->text(), QStringLiteral("-7"));
    EXPECT_TRUE(sweep.ui.enabledCheck->isChecked());
    EXPECT_FALSE(sweep.ui.leftEnabled->isChecked());
    EXPECT_TRUE(sweep.ui.rightEnabled->isChecked());
    EXPECT_TRUE(sweep.ui.logSweep->isChecked());
    // The slider counts in whole steps, so 0.5 is expected at half its maximum, by integer
    // division.
    EXPECT_EQ(sweep.ui.amplitudeLeft->value(), sweep.ui.amplitudeLeft->maximum() / 2);
    const SweepSettings& settings = fixture.app().generator().sweepSettings;
    EXPECT_EQ(settings.sweepStart.load(), 100.25);
    EXPECT_EQ(settings.sweepEnd.load(), 50.0);
    // The nearest float to 0.3 is about 0.300000012, so comparing with the double 0.3 would fail.
    EXPECT_EQ(settings.sweepAmplitudeRight.load(), double(0.3f)); // a stored float, widened
    EXPECT_EQ(settings.sweepEnabled.load(), 1);
    EXPECT_EQ(settings.sweepLog.load(), 1);
    EXPECT_EQ(settings.sweepReverse.load(), 0);
}

// NaN is no value a field can show or a sweep can play: each key loads its first-run value,
// and that is what quitting saves back.
TEST(SweepWindowTest, AStoredNaNLoadsAsTheFirstRunValue)
{
    AppFixture fixture;
    fixture.Store(QStringLiteral("Freq0"), QStringLiteral("1000"));
    // Used twice: its keys say where to store NaN, and its texts are what the store must hold
    // after quitting.
    const std::pair<const char*, const char*> firstRun[] = {{"sweepStart", "20"}, {"sweepEnd", "20000"},
                                                            {"sweepRate", "90000"}, {"sweepAmplitudeLeft", "0"},
                                                            {"sweepAmplitudeRight", "0"}};
    for (const auto& [key, value] : firstRun)
        fixture.Store(QLatin1String(key), QStringLiteral("nan"));
    fixture.Start();
    SweepController& sweep = OpenSweep(fixture);
    EXPECT_EQ(sweep.ui.startFreq->text(), QStringLiteral("20"));
    EXPECT_EQ(sweep.ui.endFreq->text(), QStringLiteral("20000"));
    EXPECT_EQ(sweep.ui.rate->text(), QStringLiteral("90000"));
    const SweepSettings& settings = fixture.app().generator().sweepSettings;
    EXPECT_EQ(settings.sweepStart.load(), 20.0);
    EXPECT_EQ(settings.sweepRate.load(), 90000.0);
    EXPECT_EQ(settings.sweepAmplitudeLeft.load(), 0.0);
    // Quitting does the saving, so the stored texts can only be compared after it; before it they
    // would still be the NaN put there above.
    fixture.Quit();
    for (const auto& [key, value] : firstRun)
        EXPECT_EQ(fixture.StoredText(QLatin1String(key)), QLatin1String(value)) << key;
}

TEST(SweepWindowTest, EveryKeystrokeAndSwitchWritesTheSettings)
{
    AppFixture fixture;
    fixture.Start();
    SweepController& sweep = OpenSweep(fixture);
    const SweepSettings& settings = fixture.app().generator().sweepSettings;
    LogCapture log;
    // setText emits textChanged each time the text differs, so the loop stands for typing 1000
    // digit by digit. The setting must follow at each step, through 1, 10 and 100, without waiting
    // for Enter or a change of focus.
    for (const char* typed : {"1", "10", "100", "1000"}) {
        sweep.ui.startFreq->setText(QLatin1String(typed));
        EXPECT_EQ(settings.sweepStart.load(), QByteArray(typed).toDouble());
    }
    EXPECT_TRUE(log.Contains("startFreqTextChanged"));
    // Text that is not a number counts as 0 at once, replacing the 20000 loaded at the start, and
    // is later saved as 0.
    sweep.ui.endFreq->setText(QStringLiteral("abc"));
    EXPECT_EQ(settings.sweepEnd.load(), 0.0);
    sweep.ui.rate->setText(QStringLiteral("500"));
    EXPECT_EQ(settings.sweepRate.load(), 500.0);

    // click() toggles the box and emits its signals as a mouse click would.
    sweep.ui.reverse->click();
    EXPECT_EQ(settings.sweepReverse.load(), 1);
    sweep.ui.leftEnabled->click();
    EXPECT_EQ(settings.sweepLeftEnabled.load(), 1);
    // The slider's maximum stands for an amplitude of 1.0. It starts at 0, so this is a real
    // change and its signal is sent.
    sweep.ui.amplitudeRight->setValue(sweep.ui.amplitudeRight->maximum());
    EXPECT_EQ(settings.sweepAmplitudeRight.load(), 1.0);
    EXPECT_TRUE(log.Contains("amplitudeRight"));
    // Two clicks check both directions and leave the sweep off, which is why 0 is expected in the
    // store for sweepEnabled.
    sweep.ui.enabledCheck->click();
    EXPECT_EQ(settings.sweepEnabled.load(), 1);
    sweep.ui.enabledCheck->click();
    EXPECT_EQ(settings.sweepEnabled.load(), 0);

    fixture.Quit();
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepStart")), QStringLiteral("1000"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepEnd")), QStringLiteral("0"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepAmplitudeRight")), QStringLiteral("1"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepReverse")), QStringLiteral("1"));
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepEnabled")), QStringLiteral("0"));
    // This switch was not touched, yet its value is written too.
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepLog")), QStringLiteral("0"));
    // The window's frame is stored as four parts separated by single spaces.
    EXPECT_EQ(fixture.StoredText(QStringLiteral("SWEEP_WINDOW_FRAME")).split(QLatin1Char(' ')).size(), 4);
}

// Values beyond the float range are kept as the largest float of their sign, which the
// window reads back as the number it is.
TEST(SweepWindowTest, ValuesAFloatCannotHoldAreSavedAsTheLargestFloat)
{
    AppFixture fixture;
    fixture.Start();
    SweepController& sweep = OpenSweep(fixture);
    // Just above the largest float, which is about 3.40282347e38. The other two are far beyond it,
    // one of them negative to show that the sign is kept.
    sweep.ui.startFreq->setText(QStringLiteral("3.4028235e38"));
    sweep.ui.endFreq->setText(QStringLiteral("-1e300"));
    sweep.ui.rate->setText(QStringLiteral("1e999")); // reads as infinity
    fixture.Quit();

    constexpr float kLargest = std::numeric_limits<float>::max();
    const std::pair<const char*, float> saved[] = {
        {"sweepStart", kLargest}, {"sweepEnd", -kLargest}, {"sweepRate", kLargest}};
    // Opened on the same file after quitting, so it reads what was really saved, not values held
    // by the application.
    Preferences store(fixture.StorePath());
    for (const auto& [key, value] : saved) {
        SCOPED_TRACE(key);
        // The text must be the shortest that reads back as exactly this float, and the next check
        // reads it back to prove it.
        EXPECT_EQ(fixture.StoredText(QLatin1String(key)), ShortestExactText(value));
        EXPECT_EQ(store.floatForKey(QLatin1String(key)), value);
    }
}

TEST(SweepWindowTest, TheOneShotPlaysOnePassAndLeavesItsCheckboxAlone)
{
    AppFixture fixture;
    fixture.Start();
    Generator& generator = fixture.app().generator();
    SweepController& sweep = OpenSweep(fixture);
    // The start stays at its first-run 20, so only the end has to be set to get a short pass.
    sweep.ui.endFreq->setText(QStringLiteral("30")); // one pass of 10 Hz at 90000 Hz/s: 4900 frames
    // Both sides start switched off with an amplitude of 0, so one is turned on and up to give the
    // pass something to play.
    sweep.ui.leftEnabled->click();
    sweep.ui.amplitudeLeft->setValue(sweep.ui.amplitudeLeft->maximum());

    WindowControl& window = fixture.app().windowControl();
    sweep.ui.oneShot->click();
    EXPECT_FALSE(sweep.ui.enabledCheck->isChecked());
    // The timer is called directly instead of waiting half a second. The test has pumped no buffer
    // since the click, yet the line must already say that the one-shot plays.
    window.HalfSecTimer();
    EXPECT_EQ(window.statusLine->text(), QStringLiteral("A one-shot sweep playing on Speakers"));
    fixture.PumpOutput(1);
    // Must be read after the pump, which lets the generator run the pass.
    EXPECT_EQ(generator.sweepState.oneShotActive.load(), 0); // the pass ended within the buffer
    EXPECT_EQ(generator.sweepSettings.sweepEnabled.load(), 0);
    EXPECT_FALSE(sweep.ui.enabledCheck->isChecked());
    // The text changes only on a tick, so a second one is needed after the pass before the line
    // can say that it finished.
    window.HalfSecTimer(); // the status line tells the user the pass is over
    EXPECT_EQ(window.statusLine->text(), QStringLiteral("Nothing playing on Speakers · One-shot sweep finished"));
    fixture.Quit();
    // A one-shot must not be saved as a sweep that is switched on, or the next start would load
    // the checkbox as ticked.
    EXPECT_EQ(fixture.StoredText(QStringLiteral("sweepEnabled")), QStringLiteral("0"));
}

} // namespace
