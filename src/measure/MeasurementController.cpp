/*
 * Turns the window's controls into a stimulus, plays and records it over the chosen devices, and
 * turns the recording into saved files, a plot and a table of figures. doRun copies the settings
 * and the loop into running_ and runningLoop_ before the player starts; Finish analyses with those
 * copies when the player reports back, then keeps the results, shows them and lists the runs
 * again. Device popups and the runs list are matched to outputs_, inputs_ and runs_ by index, so
 * each widget is refilled together with its vector. Calibrations and the reference's name are
 * stored as they change, the other controls at termination.
 */
#include "measure/MeasurementController.h"

#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <cmath>

#include "base/AudioFormat.h"
#include "base/Log.h"
#include "measure/FloatWav.h"
#include "measure/MeasurementWindowKeys.h"
#include "ui/FileChoice.h"
#include "ui/PlayingOutputs.h"
#include "ui/Preferences.h"
#include "ui/SaveFile.h"
#include "ui/UserDialogs.h"
#include "ui/WindowFrame.h"

namespace {

// Playback scales by 32767 so that +1.0 still fits 16 bits; 32768 would not. Finish divides by
// 32768 instead, which keeps the most negative sample at exactly -1.
constexpr double kFullScale = 32767;
// The smoothing popup's items: none, then 1/N octave.
constexpr int kSmoothingFractions[] = {0, 1, 3, 6, 12, 24};
// Holds the name of a run, not its curve: the constructor looks the name up among the saved runs
// and loads the rows from there.
const QString kReferenceKey = QStringLiteral("MEASUREMENT_reference");

// A device's calibration key: the side's prefix and the device's unique identifier, encoded so
// that no character of it means anything to the preferences file.
QString CalibrationKey(const char* prefix, const QComboBox& popup)
{
    // Percent-encoding leaves only letters, digits and "-._~" as they are: "a b/c" becomes
    // "a%20b%2Fc".
    return QLatin1String(prefix) + QString::fromLatin1(popup.currentData().toString().toUtf8().toPercentEncoding());
}

constexpr const char* kOutputVoltsPrefix = "MEASUREMENT_outputVolts_";
constexpr const char* kInputVoltsPrefix = "MEASUREMENT_inputVolts_";

FileKind ResultFiles()
{
    // The filter only offers the two formats; doExportResults decides by the ending of the path
    // that comes back.
    return {QStringLiteral("exportFolder"), QStandardPaths::DocumentsLocation,
            QStringLiteral("CSV files (*.csv);;JSON files (*.json)"), QStringLiteral("csv")};
}

FileKind ImpulseFiles()
{
    return {QStringLiteral("exportFolder"), QStandardPaths::DocumentsLocation, QStringLiteral("WAV files (*.wav)"),
            QStringLiteral("wav")};
}

QByteArray Bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

QString Decibels(double value)
{
    // No "-0.00 dB": a value that rounds to zero reads as zero.
    return QString::number(std::abs(value) < 0.005 ? 0.0 : value, 'f', 2) + QStringLiteral(" dB");
}

void ListSide(QComboBox& popup, const std::vector<DeviceInfo>& devices, const QString& wanted)
{
    // Clearing and filling would otherwise emit index changes and run ShowCalibration on a
    // half-made list. The caller must refresh what depends on the choice itself.
    const QSignalBlocker quiet(popup);
    popup.clear();
    for (const DeviceInfo& device : devices)
        popup.addItem(QString::fromStdString(device.name), QString::fromStdString(device.uid.value_or(device.name)));
    // findData gives -1 for a device that is gone, and the first one is taken. On an empty list
    // the index stays -1, which ChosenDevice answers with null.
    const int stored = popup.findData(wanted);
    popup.setCurrentIndex(stored >= 0 ? stored : 0);
}

// A CSV field: quoted, its quotes doubled, when it holds a comma or a quote (a value in
// volts, "left, at 1000.0 Hz").
std::string CsvField(const std::string& text)
{
    // Text without a comma or quote passes unchanged; 5" disc becomes "5"" disc".
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

} // namespace

// The controls are restored before their signals are connected, so loading them runs no handler.
// What the handlers would have shown is therefore brought up to date by direct calls first.
MeasurementController::MeasurementController(const WindowServices& services, const PlayingOutputs& playing)
    : services_(services), playing_(playing), player_(services.audio, services.runLoop)
{
    sonarith::Log("- (void)init");
    ui.setupUi(this);
    SetWindowFrameAutosaveName(*this, services_.preferences, QStringLiteral("MEASUREMENT_WINDOW_FRAME"));
    LoadMeasurementControls(services_.preferences, ui);
    // Called once here for the devices known by now, and again by the watch at each change. While
    // they are not yet known this call does nothing and the watch's call fills the popups.
    ListDevices();
    deviceWatch_ = services_.audio.WatchDevices(services_.runLoop, [this] { ListDevices(); });
    ShowTestPage();
    ui.plotView->setSmoothing(kSmoothingFractions[ui.smoothingPopup->currentIndex()]);
    SetRunning(false);
    ListRuns();
    // The stored name may belong to a run whose files are gone or hold no response; the plot then
    // starts without a reference and the preference is left as it is.
    const QString reference = services_.preferences.stringForKey(kReferenceKey);
    for (const SavedRun& run : runs_)
        if (run.name == reference)
            if (auto rows = LoadResponseRows(run))
                ui.plotView->setReference(std::pair(run.name.toStdString(), std::move(*rows)));
    ShowCursorReading();

    connect(ui.testPopup, &QComboBox::currentIndexChanged, this, &MeasurementController::ShowTestPage);
    connect(&playing_, &PlayingOutputs::changed, this, &MeasurementController::ShowStimulusLine);
    // Takes in every number field of the window, the calibration fields too, because the stimulus
    // line also depends on the output volts.
    for (QDoubleSpinBox* field : findChildren<QDoubleSpinBox*>())
        connect(field, &QDoubleSpinBox::valueChanged, this, &MeasurementController::ShowStimulusLine);
    for (QComboBox* popup : {ui.channelPopup, ui.imdPopup})
        connect(popup, &QComboBox::currentIndexChanged, this, &MeasurementController::ShowStimulusLine);
    // ShowCalibration ends by refreshing the stimulus line, so these popups need no second
    // connection for it.
    for (QComboBox* popup : {ui.outputPopup, ui.inputPopup})
        connect(popup, &QComboBox::currentIndexChanged, this, &MeasurementController::ShowCalibration);
    // The value goes under the device chosen at this moment. ShowCalibration blocks this signal
    // while it switches the field to another device's value, or one device's calibration could be
    // written under another's key. Without a device there is no identifier to store under.
    connect(ui.outputVoltsField, &QDoubleSpinBox::valueChanged, this, [this](double volts) {
        if (ui.outputPopup->count() > 0)
            services_.preferences.setDouble(CalibrationKey(kOutputVoltsPrefix, *ui.outputPopup), volts);
    });
    connect(ui.inputVoltsField, &QDoubleSpinBox::valueChanged, this, [this](double volts) {
        if (ui.inputPopup->count() > 0)
            services_.preferences.setDouble(CalibrationKey(kInputVoltsPrefix, *ui.inputPopup), volts);
    });
    connect(ui.smoothingPopup, &QComboBox::currentIndexChanged, this,
            [this](int item) { ui.plotView->setSmoothing(kSmoothingFractions[std::clamp(item, 0, 5)]); });
    connect(ui.runButton, &QPushButton::clicked, this, &MeasurementController::doRun);
    connect(ui.cancelButton, &QPushButton::clicked, this, &MeasurementController::doCancel);
    // Qt tells the main Return key from the keypad's Enter, so each needs a shortcut of its own.
    auto* run = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(run, &QShortcut::activated, this, &MeasurementController::doRun);
    auto* runOnPad = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(runOnPad, &QShortcut::activated, this, &MeasurementController::doRun);
    // The shortcuts stay active whatever the buttons' state; doRun and doCancel therefore check
    // for themselves whether a run is going on.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, this, &MeasurementController::doCancel);
    connect(ui.showOverButton, &QPushButton::clicked, this, &MeasurementController::doShowOver);
    connect(ui.referenceButton, &QPushButton::clicked, this, &MeasurementController::doSetReference);
    connect(ui.clearButton, &QPushButton::clicked, this, &MeasurementController::doClearOverlays);
    connect(ui.exportButton, &QPushButton::clicked, this, &MeasurementController::doExportResults);
    connect(ui.pictureButton, &QPushButton::clicked, this, &MeasurementController::doSavePicture);
    connect(ui.impulseButton, &QPushButton::clicked, this, &MeasurementController::doSaveImpulseResponse);
    connect(ui.plotView, &MeasurementView::cursorReadingChanged, this, &MeasurementController::ShowCursorReading);
}

MeasurementController::~MeasurementController()
{
    // The watch's callback holds this object's address, so it must be gone before the members are.
    services_.audio.UnwatchDevices(deviceWatch_);
}

// Refills both popups and the vectors behind them. Pointers from ChosenDevice do not outlive this
// call, since outputs_ and inputs_ are assigned anew.
void MeasurementController::ListDevices()
{
    if (!services_.audio.DevicesKnown())
        return;
    const std::vector<DeviceInfo> devices = ::ListDevices(services_.audio);
    outputs_ = DevicesOnSide(devices, AudioSide::Output);
    inputs_ = DevicesOnSide(devices, AudioSide::Input);
    // A list made again keeps the devices chosen; the first list the stored ones, else the first.
    const auto wanted = [this](const QComboBox& popup, const char* key) {
        // A popup with items holds the user's present choice, which counts for more than the one
        // stored at the last termination.
        return popup.count() > 0 ? popup.currentData().toString()
                                 : services_.preferences.stringForKey(QLatin1String(key));
    };
    const QString output = wanted(*ui.outputPopup, kMeasurementOutputKey);
    const QString input = wanted(*ui.inputPopup, kMeasurementInputKey);
    // The items go in the vector's order, which lets ChosenDevice use the popup's index for both.
    ListSide(*ui.outputPopup, outputs_, output);
    ListSide(*ui.inputPopup, inputs_, input);
    // ListSide kept the popups quiet, so the calibration and the stimulus line would otherwise
    // still belong to the old choice.
    ShowCalibration();
}

void MeasurementController::ShowCalibration()
{
    // The fields show the chosen devices' calibrations; setting them stores nothing.
    const auto stored = [this](const char* prefix, const QComboBox& popup) {
        const double volts = popup.count() > 0 ? services_.preferences.doubleForKey(CalibrationKey(prefix, popup)) : 0;
        // Zero stands for no calibration: a missing device and a stored value that is negative,
        // infinite or not a number all show as 0.
        return std::isfinite(volts) && volts > 0 ? volts : 0.0;
    };
    {
        // Both fields are quiet only within this block, so later edits by the user are stored
        // again.
        const QSignalBlocker quietOutput(ui.outputVoltsField);
        const QSignalBlocker quietInput(ui.inputVoltsField);
        ui.outputVoltsField->setValue(stored(kOutputVoltsPrefix, *ui.outputPopup));
        ui.inputVoltsField->setValue(stored(kInputVoltsPrefix, *ui.inputPopup));
    }
    // The blocked signals would have refreshed this line, so it is done by hand.
    ShowStimulusLine();
}

// Reads the controls afresh on each call and checks nothing; callers pass the result to
// TestProblem before they rely on it.
TestSettings MeasurementController::settings() const
{
    TestSettings settings;
    // The popup's items must stand in the order of TestKind's values, as the index is cast
    // straight to the enum. The same holds for channelPopup and InputChannel below.
    settings.kind = TestKind(ui.testPopup->currentIndex());
    settings.sweep.startHz = ui.startField->value();
    settings.sweep.endHz = ui.endField->value();
    settings.sweep.seconds = ui.sweepLengthField->value();
    settings.sweep.levelDbfs = ui.sweepLevelField->value();
    settings.sweep.sampleRate = sonarith::kSampleRate;
    settings.toneHz = ui.toneFrequencyField->value();
    settings.toneSeconds = ui.toneLengthField->value();
    settings.noiseSeconds = ui.noiseLengthField->value();
    settings.imd = ui.imdPopup->currentIndex() == 0 ? sonarith::measure::ImdStandard::Smpte
                                                    : sonarith::measure::ImdStandard::Ccif;
    // Intermodulation and crosstalk have level fields of their own; the other tests share the
    // tone's. The sweep's level travels separately in settings.sweep.
    switch (settings.kind) {
    case TestKind::Imd: settings.toneLevelDbfs = ui.imdLevelField->value(); break;
    case TestKind::Crosstalk: settings.toneLevelDbfs = ui.crosstalkLevelField->value(); break;
    default: settings.toneLevelDbfs = ui.toneLevelField->value(); break;
    }
    settings.input = InputChannel(ui.channelPopup->currentIndex());
    return settings;
}

void MeasurementController::ShowTestPage()
{
    ui.testPages->setCurrentIndex(ui.testPopup->currentIndex());
    ShowStimulusLine();
}

void MeasurementController::ShowStimulusLine()
{
    // The same settings and check as in doRun, so the line tells of a problem before Run is
    // pressed.
    const TestSettings chosen = settings();
    const std::string problem = TestProblem(chosen, sonarith::kSampleRate);
    QString line = QString::fromStdString(problem.empty() ? StimulusLine(chosen, ui.outputVoltsField->value())
                                                         : "Cannot run: " + problem + ".");
    if (!outputs_.empty() && ui.outputPopup->currentIndex() >= 0)
        line += tr(" Output: %1.").arg(ui.outputPopup->currentText());
    ui.stimulusLine->setText(line + SharedOutputWarning());
}

QString MeasurementController::SharedOutputWarning() const
{
    const DeviceInfo* output = ChosenDevice(*ui.outputPopup, outputs_);
    const QStringList players = output ? playing_.playersOn(output->uid.value_or(std::string())) : QStringList();
    if (players.isEmpty())
        return {};
    // Two players are joined into one subject, and the first letter is raised because the name
    // opens a sentence.
    QString who = players.join(tr(" and "));
    who[0] = who[0].toUpper();
    return tr(" %1 plays on this output device too: its sound adds to the stimulus.").arg(who);
}

// The pointer leads into outputs_ or inputs_, so use it at once and do not keep it. An index of
// -1, from an empty popup, or one past the vector's end gives null.
const DeviceInfo* MeasurementController::ChosenDevice(const QComboBox& popup,
                                                      const std::vector<DeviceInfo>& devices) const
{
    const int item = popup.currentIndex();
    return item >= 0 && std::size_t(item) < devices.size() ? &devices[std::size_t(item)] : nullptr;
}

// Sets each control from two things, whether a run is going on and what result_ holds, so it must
// be called again when either changes. Exports need a result; the impulse response needs one that
// has an impulse.
void MeasurementController::SetRunning(bool running)
{
    ui.runButton->setEnabled(!running);
    ui.cancelButton->setEnabled(running);
    for (QWidget* control : {static_cast<QWidget*>(ui.loopGroup), static_cast<QWidget*>(ui.testGroup)})
        control->setEnabled(!running);
    ui.exportButton->setEnabled(!running && result_.has_value());
    ui.pictureButton->setEnabled(!running && result_.has_value());
    ui.impulseButton->setEnabled(!running && result_ && !result_->impulse.empty());
    if (!running) {
        ui.progressBar->setValue(0);
        ui.timeLeft->clear();
    }
}

void MeasurementController::doRun()
{
    // Ctrl+Return gets here even while the Run button is disabled.
    if (player_.Running())
        return;
    const TestSettings chosen = settings();
    const std::string problem = TestProblem(chosen, sonarith::kSampleRate);
    const DeviceInfo* output = ChosenDevice(*ui.outputPopup, outputs_);
    const DeviceInfo* input = ChosenDevice(*ui.inputPopup, inputs_);
    // A problem with the settings is told first; the request for devices appears only when the
    // settings are in order.
    if (!problem.empty() || !output || !input) {
        ui.statusLine->setText(problem.empty() ? tr("Choose an output and an input device.")
                                               : QString::fromStdString("Cannot run: " + problem + "."));
        return;
    }
    const std::vector<double> stimulus = TestStimulus(chosen, sonarith::kSampleRate);
    const bool right = StimulusOnRight(chosen);
    // The stimulus has one value per moment, the player takes left and right in turn, so there are
    // twice as many samples. The indices 2 * i and 2 * i + 1 count on two channels per frame.
    std::vector<std::int16_t> frames(stimulus.size() * sonarith::kChannelsPerFrame);
    for (std::size_t i = 0; i < stimulus.size(); ++i) {
        // Clamped before scaling, as a value over 1 would not fit the 16-bit sample: 1.2 plays as
        // 32767, and 0.5 gives 16383.5, rounded to 16384.
        const auto sample = std::int16_t(std::lround(std::clamp(stimulus[i], -1.0, 1.0) * kFullScale));
        frames[2 * i] = sample;
        // The left channel carries the stimulus in each test; the right one is silent unless the
        // test asks for it.
        frames[2 * i + 1] = right ? sample : std::int16_t{0};
    }
    // Finish reads both of these, so they are set before the player can call back.
    running_ = chosen;
    runningLoop_ = {output->name, input->name, {ui.outputVoltsField->value(), ui.inputVoltsField->value()}};
    // An empty text means the run has started. On a failure the function returns before
    // SetRunning(true), so the controls stay usable for another try.
    const std::string failed = player_.Start(
        *output, *input, std::move(frames), kRecordTailSeconds,
        [this](double done, double total) { ShowProgress(done, total); },
        [this](PlayAndRecordOutcome outcome) { Finish(std::move(outcome)); });
    if (!failed.empty()) {
        ui.statusLine->setText(tr("The run could not start: %1.").arg(QString::fromStdString(failed)));
        return;
    }
    sonarith::Log("Measurement run: %s on %s -> %s", TestKindName(chosen.kind), output->name.c_str(),
                  input->name.c_str());
    SetRunning(true);
    ui.statusLine->setText(tr("Running: %1").arg(QString::fromStdString(StimulusLine(chosen, runningLoop_.calibration.outputVolts))) +
                           SharedOutputWarning());
}

// Does not touch result_, so an earlier result stays on show and SetRunning(false) makes its
// exports available again.
void MeasurementController::doCancel()
{
    if (!player_.Running())
        return;
    player_.Cancel();
    SetRunning(false);
    ui.statusLine->setText(tr("Cancelled: the devices are as they were, nothing was kept."));
}

void MeasurementController::ShowProgress(double doneSeconds, double totalSeconds)
{
    // 3 of 12 seconds show as 25 percent and "9.0 s left". A total of zero would divide by zero,
    // and the time left is held at 0 should the count pass the total.
    ui.progressBar->setValue(totalSeconds > 0 ? int(std::lround(100 * doneSeconds / totalSeconds)) : 0);
    ui.timeLeft->setText(tr("%1 s left").arg(QString::number(std::max(0.0, totalSeconds - doneSeconds), 'f', 1)));
}

// Splits the recording into channels, analyses them, keeps the runs and shows the first. A failure
// of the run or of an analysis keeps the raw recording instead and leaves the earlier result_ in
// place.
void MeasurementController::Finish(PlayAndRecordOutcome outcome)
{
    // Comes first so that the early returns below leave the controls usable too.
    SetRunning(false);
    std::vector<std::vector<double>> channels(sonarith::kChannelsPerFrame);
    // Steps over left and right pairs; an odd sample at the end has no partner and is dropped. The
    // division maps -32768 to -1 and 32767 to just under 1.
    for (std::size_t i = 0; i + 1 < outcome.recording.size(); i += 2) {
        channels[0].push_back(outcome.recording[i] / 32768.0);
        channels[1].push_back(outcome.recording[i + 1] / 32768.0);
    }
    // Tested after the split, since whatever was recorded before the failure is still written out.
    if (!outcome.failure.empty()) {
        KeepRecording(QString::fromStdString(outcome.failure), channels);
        return;
    }
    runningLoop_.stimulusStartFrame = outcome.stimulusStartFrame;
    // A response of both channels is two responses, each kept as a run of its own: the left
    // one is the result, the right one drawn over it.
    std::vector<TestSettings> analyses{running_};
    if (running_.kind == TestKind::Response && running_.input == InputChannel::Both) {
        analyses = {running_, running_};
        analyses[0].input = InputChannel::Left;
        analyses[1].input = InputChannel::Right;
    }
    std::vector<MeasurementResult> results;
    for (const TestSettings& analysis : analyses) {
        // Each analysis gets both channels and finds its own through analysis.input.
        results.push_back(AnalyseRun(analysis, channels, sonarith::kSampleRate, runningLoop_));
        // One failed analysis ends the whole run, before KeepRuns: of a left and right pair,
        // either both results go on or neither does.
        if (!results.back().problem.empty()) {
            KeepRecording(QString::fromStdString(results.back().problem), channels);
            return;
        }
    }
    // Kept before they are drawn: a crash while drawing loses nothing.
    const QStringList stems = KeepRuns(results);
    // Moved only after KeepRuns has read the results. It is set even when keeping failed, so the
    // user can still see and export the result.
    result_ = std::move(results.front());
    ShowResult(*result_);
    // When keeping failed there are no stems, and the right channel's curve is named plainly
    // instead.
    if (results.size() > 1)
        ui.plotView->setOverlays({{stems.size() > 1 ? stems[1].toStdString() : std::string("right"), std::move(results[1].rows)}});
    ListRuns();
    SetRunning(false); // again: the exports now have a result
}

// Stops at the first result that fails and returns no stems at all. Files saved for a result
// before it stay on disk, and ListRuns reads the folder afresh afterwards.
QStringList MeasurementController::KeepRuns(const std::vector<MeasurementResult>& results)
{
    const QString folder = MeasurementsFolder();
    QStringList stems;
    for (const MeasurementResult& result : results) {
        const QString stem = RunStem(folder, QDateTime::currentDateTime(), TestKindName(result.kind));
        if (const std::optional<QString> failed = SaveRunFiles(folder, stem, result)) {
            ui.statusLine->setText(tr("The run could not be kept: %1").arg(*failed));
            services_.dialogs.showError(this, tr("Measurement"), tr("The run could not be kept: %1").arg(*failed));
            return {};
        }
        stems << stem;
    }
    ui.statusLine->setText(tr("Kept as %1 in %2.").arg(stems.join(tr(" and ")), folder));
    return stems;
}

// The last resort for a run without a result: the sound itself is written, named after the kind in
// running_, and the status line gives the reason with the path, or both failures.
void MeasurementController::KeepRecording(const QString& why, const std::vector<std::vector<double>>& channels)
{
    const QString folder = MeasurementsFolder();
    const QString stem = RunStem(folder, QDateTime::currentDateTime(), TestKindName(running_.kind));
    const QString path = folder + '/' + stem + QStringLiteral("-recording.wav");
    const std::optional<QString> failed = SaveRecording(path, channels, sonarith::kSampleRate);
    ui.statusLine->setText(failed ? tr("The run failed: %1. Its recording could not be kept: %2").arg(why, *failed)
                                  : tr("The run failed: %1. Its recording is kept as %2.").arg(why, path));
}

// Takes the sweep's limits from running_, not from the result, so it fits only the run that has
// just finished. Tests without a curve or harmonics clear the plot and fill just the table.
void MeasurementController::ShowResult(const MeasurementResult& result)
{
    if (result.kind == TestKind::Response)
        ui.plotView->showResponse(result.rows, running_.sweep.startHz, running_.sweep.endHz);
    else if (result.kind == TestKind::Distortion)
        ui.plotView->showHarmonics(result.harmonicsDb);
    else
        ui.plotView->showNothing();
    ui.figuresTable->setRowCount(int(result.figures.size()));
    for (std::size_t i = 0; i < result.figures.size(); ++i) {
        // The table owns its items and deletes the one an earlier result left in the cell.
        ui.figuresTable->setItem(int(i), 0, new QTableWidgetItem(QString::fromStdString(result.figures[i].first)));
        ui.figuresTable->setItem(int(i), 1, new QTableWidgetItem(QString::fromStdString(result.figures[i].second)));
    }
    // The cursor may rest on the plot while its curve changes, so the reading is taken again.
    ShowCursorReading();
}

void MeasurementController::ShowCursorReading()
{
    // Two things can be missing: a cursor on the plot, or a level at its frequency. Either one
    // leads to the hint, which appears only while a response is shown.
    const std::optional<double> hz = ui.plotView->cursorHz();
    const std::optional<double> level = hz ? ui.plotView->currentAt(*hz) : std::nullopt;
    if (!level) {
        ui.cursorReadout->setText(ui.plotView->showsResponse() ? tr("Point at the plot to read a frequency and level.")
                                                               : QString());
        return;
    }
    QString text = tr("%1 Hz: %2").arg(QString::number(*hz, 'f', 1), Decibels(*level));
    // The difference is the curve less the reference: -3 dB against -1 dB reads as -2.00 dB.
    if (const std::optional<double> reference = ui.plotView->referenceAt(*hz))
        text += tr(" · reference %1 · difference %2").arg(Decibels(*reference), Decibels(*level - *reference));
    ui.cursorReadout->setText(text);
}

// Reads the folder again and replaces runs_, so pointers from SelectedRuns end here. The list's
// rows follow the order of runs_, which SelectedRuns counts on.
void MeasurementController::ListRuns()
{
    runs_ = ListSavedRuns(MeasurementsFolder());
    ui.runsList->clear();
    for (const SavedRun& run : runs_)
        ui.runsList->addTopLevelItem(new QTreeWidgetItem({run.name, run.date, run.loop, run.headline}));
    for (int column = 0; column < ui.runsList->columnCount(); ++column)
        ui.runsList->resizeColumnToContents(column);
}

// Returns the runs from the top of the list down, not in the order they were clicked. The pointers
// lead into runs_ and hold until the next ListRuns.
std::vector<const SavedRun*> MeasurementController::SelectedRuns() const
{
    std::vector<const SavedRun*> selected;
    for (int i = 0; i < ui.runsList->topLevelItemCount(); ++i)
        if (ui.runsList->topLevelItem(i)->isSelected() && std::size_t(i) < runs_.size())
            selected.push_back(&runs_[std::size_t(i)]);
    return selected;
}

// Runs that hold no response are passed over in silence. With nothing selected the plot gets an
// empty list, just as in doClearOverlays.
void MeasurementController::doShowOver()
{
    std::vector<std::pair<std::string, std::vector<ResponseRow>>> overlays;
    for (const SavedRun* run : SelectedRuns())
        if (auto rows = LoadResponseRows(*run))
            overlays.emplace_back(run->name.toStdString(), std::move(*rows));
    ui.plotView->setOverlays(std::move(overlays));
}

void MeasurementController::doSetReference()
{
    const std::vector<const SavedRun*> selected = SelectedRuns();
    if (selected.empty())
        return;
    // Of several selected runs the topmost becomes the reference.
    std::optional<std::vector<ResponseRow>> rows = LoadResponseRows(*selected.front());
    if (!rows) {
        ui.statusLine->setText(tr("%1 is no response: only a response can be the reference.").arg(selected.front()->name));
        return;
    }
    ui.plotView->setReference(std::pair(selected.front()->name.toStdString(), std::move(*rows)));
    // Stored only after its rows have loaded, so a run without a response never replaces the
    // stored reference.
    services_.preferences.setString(kReferenceKey, selected.front()->name);
}

void MeasurementController::doClearOverlays()
{
    ui.plotView->setOverlays({});
    ui.plotView->setReference(std::nullopt);
    // Without this the constructor would bring the reference back the next time the window is
    // made.
    services_.preferences.setString(kReferenceKey, QString());
}

void MeasurementController::doExportResults()
{
    if (!result_)
        return;
    const QString path = AskFileToSave(services_.dialogs, services_.preferences, this,
                                       tr("Export the results as CSV or JSON"), ResultFiles());
    if (path.isEmpty())
        return;
    // The path's ending decides, in any case: "loop.JSON" gets JSON, while "loop.csv" and
    // "loop.txt" get CSV.
    std::string contents = result_->json;
    if (!path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        contents = result_->csv;
        // A result without CSV of its own is written as its table of figures, one label and value
        // to a row. CsvField quotes those that hold a comma, which would otherwise split into
        // extra columns.
        if (contents.empty()) {
            contents = "figure,value\n";
            for (const auto& [label, value] : result_->figures)
                contents += CsvField(label) + ',' + CsvField(value) + '\n';
        }
    }
    SaveFileOrTellUser(services_.dialogs, this, path, Bytes(contents), tr("Export Results"));
}

void MeasurementController::doSavePicture()
{
    const QString path = AskFileToSave(services_.dialogs, services_.preferences, this,
                                       tr("Save the plot as a PNG picture"), PictureFiles());
    if (path.isEmpty())
        return;
    SavePictureOrTellUser(services_.dialogs, this, path, ui.plotView->picture(), tr("Save Picture"));
}

void MeasurementController::doSaveImpulseResponse()
{
    // result_ must be tested first, as its impulse is read right after.
    if (!result_ || result_->impulse.empty())
        return;
    const QString path = AskFileToSave(services_.dialogs, services_.preferences, this,
                                       tr("Save the impulse response as a 32-bit float WAV file"), ImpulseFiles());
    if (path.isEmpty())
        return;
    // A single channel, written at the application's own sample rate, the one the recording was
    // analysed at.
    const std::vector<std::byte> wav = FloatWavBytes({result_->impulse}, sonarith::kSampleRate);
    SaveFileOrTellUser(services_.dialogs, this, path,
                       QByteArray(reinterpret_cast<const char*>(wav.data()), qsizetype(wav.size())),
                       tr("Save Impulse Response"));
}

// Stores what is not stored as it changes: the two devices and the controls. synchronize comes
// last so that it covers the values set just before it.
void MeasurementController::applicationWillTerminate()
{
    // With no device in the popup the stored choice is left alone, so a session without devices
    // does not forget it.
    if (ChosenDevice(*ui.outputPopup, outputs_))
        services_.preferences.setString(QLatin1String(kMeasurementOutputKey), ui.outputPopup->currentData().toString());
    if (ChosenDevice(*ui.inputPopup, inputs_))
        services_.preferences.setString(QLatin1String(kMeasurementInputKey), ui.inputPopup->currentData().toString());
    SaveMeasurementControls(services_.preferences, ui);
    services_.preferences.synchronize();
}
