/*
 * Connects the scope window's widgets to the capture and the plot. The input stream calls
 * ScopeInputCallback with the Scope owned here; the capture and the plot fetch gains, offsets,
 * triggers and sweep back through the getters, which read the sliders and checkboxes at the moment
 * of the call. Signals from the widgets refresh the texts and switch between live, held and single
 * shot. Both the Scope's pointers and the saved control values must be in place before the stream
 * starts, and the stream must end before the Scope is freed.
 */
#include "scope/ScopeController.h"

#include <QSignalBlocker>

#include <cmath>

#include "audio/StreamProfile.h"
#include "base/Log.h"
#include "scope/ScopeTraces.h"
#include "scope/ScopeTracesCsv.h"
#include "scope/ScopeUnits.h"
#include "scope/ScopeWindowKeys.h"
#include "ui/FieldValue.h"
#include "ui/FileChoice.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"
#include "ui/WindowFrame.h"
#include "ui/SaveFile.h"

namespace {

// The sliders' values as their labels show them, to three significant digits.
constexpr int kShownDigits = 3;

QString GainText(double gain)
{
    return QStringLiteral("×%1").arg(QString::number(gain, 'g', kShownDigits));
}

QString TriggerText(double level)
{
    const double decibels = ScopeDecibelsFullScale(level);
    const QString shown = std::isinf(decibels) ? QStringLiteral("-∞") : QString::number(decibels, 'f', 1);
    return QStringLiteral("%1 (%2 dBFS)").arg(QString::number(level, 'g', 6), shown);
}

// Takes the whole number of samples drawn, not the raw sweep: 441 samples read "10 ms (441
// samples)".
QString SweepText(std::int32_t samples)
{
    return QStringLiteral("%1 ms (%2 samples)")
        .arg(QString::number(ScopeMilliseconds(samples), 'g', kShownDigits))
        .arg(samples);
}

// Channels count from 0 in the code and from 1 on the screen, so channel 0 reads "Trace 1 (left)".
QString ReadingText(const ScopeCursorReading& reading)
{
    return QStringLiteral("Trace %1 (%2) at %3 ms: %4, %5 % of full scale")
        .arg(reading.channel + 1)
        .arg(reading.channel == 0 ? QStringLiteral("left") : QStringLiteral("right"))
        .arg(QString::number(reading.milliseconds, 'g', kShownDigits))
        .arg(reading.sample)
        .arg(QString::number(reading.percentOfFullScale, 'f', 1));
}

} // namespace

ScopeController::ScopeController(const WindowServices& services)
    : services_(services), scope_(std::make_unique<Scope>())
{
    sonarith::Log("- (void)init");
    ui.setupUi(this);
    SetUpScopeSliders(ui);
    // The scope's stream has no metering: nothing to show in a level indicator.
    ui.inputPanel->setLevelVisible(false);
    // Set before awakeFromNib starts the stream, since the capture reads its gains through this
    // pointer.
    scope_->controls = this;
    awakeFromNib();
}

// Members are destroyed before QWidget's destructor deletes the child widgets, so leaving the
// panel to that would free scope_ under a running stream. Deleting a child also takes it off its
// parent's list, so it is not deleted twice.
ScopeController::~ScopeController()
{
    // The panel's stream feeds the capture: it stops before the capture goes.
    delete ui.inputPanel;
}

// The order matters: the plot gets its capture first, then the panel is attached and the stored
// settings are loaded, and the stream starts last, so the first buffer already meets the loaded
// controls.
void ScopeController::awakeFromNib()
{
    ui.mainView->setScope(scope_->capture, *this);
    scope_->plotView = ui.mainView;
    SetWindowFrameAutosaveName(*this, services_.preferences, QStringLiteral("SCOPE_WINDOW_FRAME"));

    InputPanel& input = *ui.inputPanel;
    // The scope's stream adds no line of its own to the log.
    input.attach(kScopeStream, {}, services_, QStringLiteral("inputPopup"), QStringLiteral("SCOPE_soundInputVolume"),
                 ScopeInputCallback, scope_.get());
    input.stream().ListDevices();
    LoadScopeControls(services_.preferences, ui);
    input.LoadGainSliderValue();
    input.stream().startSound();

    // The sliders were loaded before their signals are connected below, so the texts need this
    // first fill.
    ShowValues();
    ShowCursorReading();
    for (ScaledSlider* slider : {ui.rangeSlider1, ui.rangeSlider2, ui.offsetSlider1, ui.offsetSlider2,
                                 ui.triggerSlider1, ui.triggerSlider2, ui.sweepSlider})
        connect(slider, &QSlider::valueChanged, this, &ScopeController::ShowValues);
    // The plot reads the controls at every drawing; a held one shows a moved offset at once.
    for (ScaledSlider* slider : {ui.offsetSlider1, ui.offsetSlider2})
        connect(slider, &QSlider::valueChanged, ui.mainView, qOverload<>(&QWidget::update));
    // clicked comes from the user's action and not from setChecked, so changing a button in code
    // does not run these handlers.
    connect(ui.holdButton, &QCheckBox::clicked, this, &ScopeController::doHold);
    connect(ui.singleShotButton, &QPushButton::clicked, this, &ScopeController::doSingleShot);
    connect(ui.exportButton, &QPushButton::clicked, this, &ScopeController::doExportTraces);
    connect(ui.pictureButton, &QPushButton::clicked, this, &ScopeController::doSavePicture);
    connect(ui.mainView, &ScopeView::singleShotTaken, this, &ScopeController::ShowSingleShotTaken);
    connect(ui.mainView, &ScopeView::cursorReadingChanged, this, &ScopeController::ShowCursorReading);
}

// Returns the unrounded sample count; ScopeTraceLength turns it into the length drawn.
double ScopeController::getSweep() const
{
    return ScopeSweepSamples(ui.sweepSlider->doubleValue());
}

double ScopeController::getRange(int channel) const
{
    return ScopeRangeGain((channel == 0 ? ui.rangeSlider1 : ui.rangeSlider2)->doubleValue());
}

double ScopeController::getOffset(int channel) const
{
    return (channel == 0 ? ui.offsetSlider1 : ui.offsetSlider2)->doubleValue();
}

double ScopeController::getTrigger(int channel) const
{
    return (channel == 0 ? ui.triggerSlider1 : ui.triggerSlider2)->doubleValue();
}

std::uint8_t ScopeController::getTriggerPolarity(int channel) const
{
    return ScopeCheckboxFlag(CheckboxValue(*(channel == 0 ? ui.polarity1Button : ui.polarity2Button)));
}

std::uint8_t ScopeController::getInvert(int channel) const
{
    return ScopeCheckboxFlag(CheckboxValue(*(channel == 0 ? ui.invert1Button : ui.invert2Button)));
}

// Hold and single shot exclude each other, so choosing one unchecks the other. The blocker keeps
// that change from signalling. The checkbox already has its new state when clicked arrives.
void ScopeController::doHold()
{
    const QSignalBlocker quiet(ui.singleShotButton);
    ui.singleShotButton->setChecked(false);
    ui.mainView->setHeld(ui.holdButton->isChecked());
}

// A second press while the shot is still awaited unchecks the button and puts the plot back to
// live.
void ScopeController::doSingleShot()
{
    const QSignalBlocker quiet(ui.holdButton);
    ui.holdButton->setChecked(false);
    if (ui.singleShotButton->isChecked())
        ui.mainView->armSingleShot();
    else
        ui.mainView->setHeld(false);
}

// Moves the check mark from single shot to hold, so unchecking hold afterwards releases the
// captured traces. The plot is told nothing here.
void ScopeController::ShowSingleShotTaken()
{
    const QSignalBlocker quietShot(ui.singleShotButton);
    const QSignalBlocker quietHold(ui.holdButton);
    ui.singleShotButton->setChecked(false);
    ui.holdButton->setChecked(true);
}

// The traces are fetched after the file dialog returns, so the file holds what is shown then, not
// what was shown at the click. An empty path ends the export with nothing written, and the folder
// is remembered only after a successful save.
void ScopeController::doExportTraces()
{
    const QString path = AskFileToSave(services_.dialogs, services_.preferences, this,
                                       tr("Export the traces shown as CSV"), TableExportFiles());
    if (path.isEmpty())
        return;
    const std::string csv = ScopeTracesCsv(ui.mainView->shownTraces());
    if (SaveFileOrTellUser(services_.dialogs, this, path, QByteArray::fromStdString(csv), tr("Export Traces")))
        RememberFolder(services_.preferences, TableExportFiles(), path);
}

// Follows the same steps as doExportTraces, with a folder kept under the picture file kind.
void ScopeController::doSavePicture()
{
    const QString path = AskFileToSave(services_.dialogs, services_.preferences, this,
                                       tr("Save the plot as a PNG picture"), PictureFiles());
    if (path.isEmpty())
        return;
    if (SavePictureOrTellUser(services_.dialogs, this, path, ui.mainView->picture(), tr("Save Picture")))
        RememberFolder(services_.preferences, PictureFiles(), path);
}

// Reads through the getters, so the texts show what the capture and plot work with rather than
// slider positions. Sweep slider 2 gives 1000 samples, shown as "22.7 ms (1000 samples)".
void ScopeController::ShowValues()
{
    ui.rangeText1->setText(GainText(getRange(0)));
    ui.rangeText2->setText(GainText(getRange(1)));
    ui.offsetText1->setText(QString::number(getOffset(0)));
    ui.offsetText2->setText(QString::number(getOffset(1)));
    ui.triggerText1->setText(TriggerText(getTrigger(0)));
    ui.triggerText2->setText(TriggerText(getTrigger(1)));
    ui.sweepText->setText(SweepText(ScopeTraceLength(getSweep())));
}

// Without a reading, a hint takes the place of the text.
void ScopeController::ShowCursorReading()
{
    const std::optional<ScopeCursorReading> reading = ui.mainView->cursorReading();
    ui.cursorReadout->setText(reading ? ReadingText(*reading)
                                      : tr("Point at a trace to read its time and sample value."));
}

// synchronize comes last so that it covers the values stored just before it.
void ScopeController::applicationWillTerminate()
{
    ui.inputPanel->stream().SaveSelectedDevice();
    SaveScopeControls(services_.preferences, ui);
    ui.inputPanel->SaveGainSliderValue();
    services_.preferences.synchronize();
}
