/*
 * Loads the sweep's stored settings into the window's controls and the generator's atomics, then
 * carries each edit over to the atomics. The constructor builds the widgets and calls
 * awakeFromNib, which fills everything in before it connects a signal, so that loading is not
 * taken for an edit. From then on the slots store values for the render thread to pick up. At quit
 * the fields' texts and the amplitudes and switches from the atomics go to the preferences.
 */
#include "generator/SweepController.h"

#include "ui/FieldValue.h"
#include "ui/LevelSlider.h"
#include "ui/NumberField.h"
#include "base/Log.h"
#include "ui/Preferences.h"
#include "ui/WindowFrame.h"
#include "generator/Generator.h"
#include "generator/SweepFirstRun.h"
#include "base/NumericConversions.h"


#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ties a preference key to its setting and its checkbox, so that loading and saving walk the same
// table. A new switch also needs its own slot and connection.
struct SwitchKey {
    const char* key;
    std::atomic<std::int32_t> SweepSettings::*setting;
    QCheckBox* Ui::SweepWindow::*checkbox;
};

// Loaded and saved in this order.
constexpr SwitchKey kSwitches[] = {
    {"sweepEnabled", &SweepSettings::sweepEnabled, &Ui::SweepWindow::enabledCheck},
    {"sweepLeftEnabled", &SweepSettings::sweepLeftEnabled, &Ui::SweepWindow::leftEnabled},
    {"sweepRightEnabled", &SweepSettings::sweepRightEnabled, &Ui::SweepWindow::rightEnabled},
    {"sweepReverse", &SweepSettings::sweepReverse, &Ui::SweepWindow::reverse},
    {"sweepLog", &SweepSettings::sweepLog, &Ui::SweepWindow::logSweep},
};

// The float a sweep value is stored as. One beyond the float range is stored as the largest
// float of its sign: an infinity would be written as "inf", which the window does not read
// back as a number.
float SweepStoredFloat(double value)
{
    // 1e39 becomes about 3.4e38 and -1e39 its negative. NaN goes around the clamp, and a stored
    // NaN loads as the first-run value next time.
    constexpr double kLargest = std::numeric_limits<float>::max();
    return StoredFloat(std::isnan(value) ? value : std::clamp(value, -kLargest, kLargest));
}

} // namespace

// setupUi has to come first, as it creates the widgets the later calls use. The preferences and
// the generator must outlive the window.
SweepController::SweepController(Preferences& preferences, Generator& generator)
    : preferences_(preferences), generator_(generator)
{
    sonarith::Log("- (void)init");
    ui.setupUi(this);
    MakeLevelSlider(*ui.amplitudeLeft);
    MakeLevelSlider(*ui.amplitudeRight);
    for (QLineEdit* field : {ui.startFreq, ui.endFreq, ui.rate})
        MakeNumberField(*field);
    awakeFromNib();
}

// Already called by the constructor. A second call would put the stored values back over the
// user's edits and connect every signal twice.
void SweepController::awakeFromNib()
{
    sonarith::Log("- (void)awakeFromNib");
    SetWindowFrameAutosaveName(*this, preferences_, QStringLiteral("SWEEP_WINDOW_FRAME"));
    SweepSettings& settings = generator_.sweepSettings;

    using sonarith::StoredOrFirstRun;
    const float start = StoredOrFirstRun(preferences_.floatForKey(QStringLiteral("sweepStart")), kFirstRunSweepStartHz);
    const float end = StoredOrFirstRun(preferences_.floatForKey(QStringLiteral("sweepEnd")), kFirstRunSweepEndHz);
    const float rate = StoredOrFirstRun(preferences_.floatForKey(QStringLiteral("sweepRate")), kFirstRunSweepRate);
    const float left = StoredOrFirstRun(preferences_.floatForKey(QStringLiteral("sweepAmplitudeLeft")), kFirstRunSweepAmplitude);
    const float right = StoredOrFirstRun(preferences_.floatForKey(QStringLiteral("sweepAmplitudeRight")), kFirstRunSweepAmplitude);
    ui.startFreq->setText(ShortestExactText(start));
    ui.endFreq->setText(ShortestExactText(end));
    ui.rate->setText(ShortestExactText(rate));
    // The slider may round the level to its nearest step. As valueChanged is not connected yet,
    // doAmplitudeLeft does not run, and the unrounded amplitude is what gets shown and stored
    // below.
    SetSliderLevel(*ui.amplitudeLeft, left);
    SetSliderLevel(*ui.amplitudeRight, right);
    ShowAmplitude(*ui.amplitudeLeftPercent, *ui.amplitudeLeftDbfs, left);
    ShowAmplitude(*ui.amplitudeRightPercent, *ui.amplitudeRightDbfs, right);
    settings.sweepStart.store(start);
    settings.sweepEnd.store(end);
    settings.sweepRate.store(rate);
    settings.sweepAmplitudeLeft.store(left);
    settings.sweepAmplitudeRight.store(right);

    for (const SwitchKey& entry : kSwitches) {
        const bool on = preferences_.boolForKey(QLatin1String(entry.key));
        (settings.*entry.setting).store(on ? 1 : 0);
        (ui.*entry.checkbox)->setChecked(on);
    }

    connect(ui.rate, &QLineEdit::textChanged, this, &SweepController::rateTextChanged);
    connect(ui.startFreq, &QLineEdit::textChanged, this, &SweepController::startFreqTextChanged);
    connect(ui.endFreq, &QLineEdit::textChanged, this, &SweepController::endFreqTextChanged);

    connect(ui.oneShot, &QPushButton::clicked, this, &SweepController::doOneShot);
    connect(ui.enabledCheck, &QCheckBox::clicked, this, &SweepController::doEnabled);
    connect(ui.reverse, &QCheckBox::clicked, this, &SweepController::doReverse);
    connect(ui.logSweep, &QCheckBox::clicked, this, &SweepController::doLogSweep);
    connect(ui.leftEnabled, &QCheckBox::clicked, this, &SweepController::doLeftEnabled);
    connect(ui.rightEnabled, &QCheckBox::clicked, this, &SweepController::doRightEnabled);
    connect(ui.startFreq, &QLineEdit::editingFinished, this, &SweepController::doStartFreq);
    connect(ui.endFreq, &QLineEdit::editingFinished, this, &SweepController::doEndFreq);
    connect(ui.rate, &QLineEdit::editingFinished, this, &SweepController::doRate);
    connect(ui.amplitudeLeft, &QSlider::valueChanged, this, &SweepController::doAmplitudeLeft);
    connect(ui.amplitudeRight, &QSlider::valueChanged, this, &SweepController::doAmplitudeRight);
}

// A request is needed because the render thread works on its own copy of the frequency during a
// buffer and writes it back at the end: a direct store to sweepFreq in between would be lost.
void SweepController::doOneShot()
{
    sonarith::Log("oneShot");
    // The render thread starts the pass at its next buffer: frequency back to the start,
    // the one-shot flag and the sweep on. The enabled checkbox is left as it is.
    RequestOneShot(generator_);
}

// While the sweep is off its state stands still, so switching it on again goes on from the
// frequency it had reached, unless a phase reset or a one-shot came between.
void SweepController::doEnabled()
{
    sonarith::Log("enabled");
    generator_.sweepSettings.sweepEnabled.store(CheckboxValue(*ui.enabledCheck));
}

void SweepController::doReverse()
{
    sonarith::Log("reverse");
    generator_.sweepSettings.sweepReverse.store(CheckboxValue(*ui.reverse));
}

// Changes what the rate means. At 90000 the linear sweep adds 90000 Hz per second and goes from 20
// to 20000 Hz in about 0.22 s; the logarithmic one grows by about 41.8 times its frequency per
// second (0.00046417 × 90000) and takes about 0.17 s.
void SweepController::doLogSweep()
{
    sonarith::Log("logSweep");
    generator_.sweepSettings.sweepLog.store(CheckboxValue(*ui.logSweep));
}

// Unticked, the left side is mixed at 0 while the frequency moves on and the amplitude setting
// stays, so ticking it again restores the level.
void SweepController::doLeftEnabled()
{
    sonarith::Log("leftEnabled");
    generator_.sweepSettings.sweepLeftEnabled.store(CheckboxValue(*ui.leftEnabled));
}

void SweepController::doRightEnabled()
{
    sonarith::Log("rightEnabled");
    generator_.sweepSettings.sweepRightEnabled.store(CheckboxValue(*ui.rightEnabled));
}

void SweepController::doStartFreq()
{
    sonarith::Log("startFreq");
    generator_.sweepSettings.sweepStart.store(FieldDoubleValue(ui.startFreq->text()));
}

void SweepController::doEndFreq()
{
    sonarith::Log("endFreq");
    generator_.sweepSettings.sweepEnd.store(FieldDoubleValue(ui.endFreq->text()));
}

void SweepController::doRate()
{
    sonarith::Log("rate");
    generator_.sweepSettings.sweepRate.store(FieldDoubleValue(ui.rate->text()));
}

void SweepController::doAmplitudeLeft()
{
    sonarith::Log("amplitudeLeft");
    const double amplitude = SliderLevel(*ui.amplitudeLeft);
    generator_.sweepSettings.sweepAmplitudeLeft.store(amplitude);
    ShowAmplitude(*ui.amplitudeLeftPercent, *ui.amplitudeLeftDbfs, amplitude);
}

void SweepController::doAmplitudeRight()
{
    sonarith::Log("amplitudeRight");
    const double amplitude = SliderLevel(*ui.amplitudeRight);
    generator_.sweepSettings.sweepAmplitudeRight.store(amplitude);
    ShowAmplitude(*ui.amplitudeRightPercent, *ui.amplitudeRightDbfs, amplitude);
}

// Takes the amplitude instead of reading the slider, so a loaded value between two steps is shown
// as it plays.
void SweepController::ShowAmplitude(QLabel& percent, QLabel& dbfs, double amplitude)
{
    percent.setText(tr("%1 %").arg(LevelPercent(amplitude)));
    dbfs.setText(tr("%1 dBFS").arg(LevelDbfsText(amplitude)));
}

void SweepController::startFreqTextChanged()
{
    sonarith::Log("startFreqTextChanged");
    generator_.sweepSettings.sweepStart.store(FieldDoubleValue(ui.startFreq->text()));
}

// Runs on every keystroke, so half-typed numbers count. Typing 5000 into an empty field stores 5,
// 50, 500 and 5000 in turn; with a start of 20 Hz the sweep runs downward until the second digit,
// as the end is below the start.
void SweepController::endFreqTextChanged()
{
    sonarith::Log("endFreqTextChanged");
    generator_.sweepSettings.sweepEnd.store(FieldDoubleValue(ui.endFreq->text()));
}

void SweepController::rateTextChanged()
{
    sonarith::Log("rateTextChanged");
    generator_.sweepSettings.sweepRate.store(FieldDoubleValue(ui.rate->text()));
}

void SweepController::applicationWillTerminate()
{
    const SweepSettings& settings = generator_.sweepSettings;
    preferences_.setFloat(QStringLiteral("sweepStart"), SweepStoredFloat(FieldDoubleValue(ui.startFreq->text())));
    preferences_.setFloat(QStringLiteral("sweepEnd"), SweepStoredFloat(FieldDoubleValue(ui.endFreq->text())));
    preferences_.setFloat(QStringLiteral("sweepRate"), SweepStoredFloat(FieldDoubleValue(ui.rate->text())));
    // The amplitudes the sweep plays: the slider's value once it was moved, and until then the
    // stored amplitude itself rather than the nearest slider step.
    preferences_.setFloat(QStringLiteral("sweepAmplitudeLeft"), SweepStoredFloat(settings.sweepAmplitudeLeft.load()));
    preferences_.setFloat(QStringLiteral("sweepAmplitudeRight"), SweepStoredFloat(settings.sweepAmplitudeRight.load()));
    // Saved from the settings, not the checkboxes: once a one-shot has ended, sweepEnabled is 0
    // even if its box is still ticked.
    for (const SwitchKey& entry : kSwitches)
        preferences_.setInteger(QLatin1String(entry.key), (settings.*entry.setting).load());
    preferences_.synchronize();
}
