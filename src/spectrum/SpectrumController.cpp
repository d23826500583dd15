/*
 * Runs the spectrum window: loads the stored settings into both the widgets and the analyser,
 * starts the input stream, and turns edits of the controls into writes to engine->settings. The
 * widgets and those settings are two copies of one state: the do… and …TextChanged slots carry a
 * change from widget to engine, and applicationWillTerminate saves from the widgets. Results come
 * back through the view, whose drawn signal renews the peak and cursor readouts from the engine's
 * power bins. Loading has to be finished before the stream starts and before the text fields'
 * signals are connected.
 */
#include "spectrum/SpectrumController.h"

#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "base/Log.h"
#include "base/NumericConversions.h"
#include "spectrum/SpectrumCsv.h"
#include "spectrum/SpectrumDistortion.h"
#include "spectrum/SpectrumPeak.h"
#include "spectrum/SpectrumPreferences.h"
#include "spectrum/SpectrumSizes.h"
#include "spectrum/SpectrumView.h"
#include "ui/FieldValue.h"
#include "ui/NumberField.h"
#include "ui/FileChoice.h"
#include "ui/PainterDrawingSink.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"
#include "ui/WindowFrame.h"
#include "ui/SaveFile.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The label grey for one step of the grid slider: a position of 750 gives 0.75.
constexpr double kLabelGreyPerSliderStep = 0.001;

// The spectrum's stream reports each buffer it enqueues and its start; its device list, the
// status of each identifier read.
constexpr WindowStreamLines kSpectrumStreamLines{
    .start = {.printsEnqueue = true, .startPrint = "AudioQueueStart err %d\n"},
    .listing = DeviceListTrace::kWithIdentifierStatus,
};

QString Key(const char* key)
{
    return QLatin1String(key);
}

// What a numeric field's integer value is: its number's integer part.
std::int32_t FieldIntValue(const QLineEdit& field)
{
    return sonarith::TruncateToInt<std::int32_t>(FieldDoubleValue(field.text()));
}

// A ratio of RMS values as a percentage to two significant digits and in dB: "0.0012 % (-98.4 dB)".
QString RatioText(double ratio)
{
    constexpr int kSignificantDigits = 2;
    const double percent = 100 * ratio;
    // Decimals follow from the percentage's decade: 0.0012 has a log10 of about -2.9, floored to
    // -3, so 2 - 1 + 3 = 4 decimals. From 10 % up the count is held at 0, so 123 % keeps its three
    // digits. A ratio of 0 skips the logarithm here, and its dB figure comes out as minus
    // infinity.
    const int decimals =
        percent > 0 ? std::max(0, kSignificantDigits - 1 - int(std::floor(std::log10(percent)))) : 0;
    return QStringLiteral("%1 % (%2 dB)").arg(percent, 0, 'f', decimals).arg(20 * std::log10(ratio), 0, 'f', 1);
}

} // namespace

// The engine exists before this body runs, since SpectrumEngineOwner is the first base; the view
// and the input callback can therefore be given it here. awakeFromNib comes last because it uses
// the widgets and the attached stream.
SpectrumController::SpectrumController(const WindowServices& services)
    : preferences_(services.preferences), dialogs_(services.dialogs)
{
    sonarith::Log("- (void)init");
    ui.setupUi(this);
    ui.mainView->attach(*engine);
    ui.inputPanel->attach(kSpectrumStream, kSpectrumStreamLines, services, Key(spectrumkeys::kInputPopup),
                          Key(spectrumkeys::kInputVolume), SpectrumInputCallback, engine.get());
    awakeFromNib();
}

// Goes from stored keys to a running analyser: settings and widgets first, then the input stream,
// then the signals. To be called once, as a second call would connect each slot again.
void SpectrumController::awakeFromNib()
{
    SetWindowFrameAutosaveName(*this, preferences_, Key(spectrumkeys::kWindowFrame));
    SpectrumSettings& settings = engine->settings;

    const LoadedSpectrumKeys loaded = ApplySpectrumLoadRules(ReadSpectrumKeys(preferences_));
    settings.startHz = loaded.startHz;
    settings.endHz = loaded.endHz;
    settings.fillMode = loaded.fillMode;
    settings.logMode = loaded.logMode;
    settings.gridMode = loaded.gridMode;
    settings.dbfsScale = loaded.dbfsScale;
    settings.numAvg = loaded.numAvg;
    settings.labelGrey = loaded.labelGrey;

    ui.gridSlider->setValue(loaded.gridSlider);
    // Kept beside the slider because the slider holds whole positions only;
    // applicationWillTerminate needs the fraction to write the value back unchanged.
    loadedGridBrightness_ = loaded.gridBrightness;
    // Stored as floats: their shortest text as floats (20.3, not 20.299999237060547).
    ui.startFreqText->setText(ShortestExactText(float(loaded.startHz)));
    ui.endFreqText->setText(ShortestExactText(float(loaded.endHz)));
    ui.fillCheckbox->setChecked(loaded.fillMode);
    ui.logCheckbox->setChecked(loaded.logMode);
    ui.gridCheckbox->setChecked(loaded.gridMode);
    ui.dbfsCheckbox->setChecked(loaded.dbfsScale);
    ui.numAvgText->setText(QString::number(loaded.numAvg));

    // Set before startSound below, so that the engine has its view by the time input arrives.
    engine->state.plotView = ui.mainView;

    ui.fftSizePopup->clear();
    // The preferences store the item's position, so reordering kSpectrumFftSizes would change what
    // a saved choice means. doFFTSize reads the size back from the item's text, which must stay a
    // plain number.
    for (const std::int32_t size : kSpectrumFftSizes)
        ui.fftSizePopup->addItem(QString::number(size));
    ui.fftSizePopup->setCurrentIndex(loaded.fftSizeItem);
    settings.fftSize = loaded.fftSize;

    // The item's index is itself the window type that doWindow stores, so kWindowTitles must keep
    // the order of the window types.
    ui.windowPopup->clear();
    for (const std::string_view title : kWindowTitles)
        ui.windowPopup->addItem(QString::fromUtf8(title.data(), qsizetype(title.size())));
    ui.windowPopup->setCurrentIndex(loaded.windowItem);
    settings.windowType = loaded.windowType;

    // The layout's items must stand in the order of the InputChannels values, as the value serves
    // as the index here and the index is turned back into a value in doChannel.
    ui.channelPopup->setCurrentIndex(int(loaded.channels));
    // Relaxed order suffices for the choice itself, but it publishes nothing else: fullScale on
    // the next line is a plain field and is not ordered with it.
    engine->channels.store(loaded.channels, std::memory_order_relaxed);
    settings.fullScale = AnalysedFullScale(loaded.channels);

    InputPanel& input = *ui.inputPanel;
    input.LoadGainSliderValue();
    input.stream().ListDevices();
    connect(&input, &InputPanel::meterTick, this, &SpectrumController::updateBargraph);
    // Started only once the transform size, window, channels and full scale are in the engine, so
    // the first buffers meet the loaded settings.
    input.stream().startSound();

    // Connected after the fields were filled, since textChanged also fires for setText: the
    // rounded text would otherwise be read back over the loaded settings.
    connect(ui.startFreqText, &QLineEdit::textChanged, this, &SpectrumController::startFreqTextChanged);
    connect(ui.endFreqText, &QLineEdit::textChanged, this, &SpectrumController::endFreqTextChanged);
    connect(ui.numAvgText, &QLineEdit::textChanged, this, &SpectrumController::numAvgTextChanged);
    for (QLineEdit* field : {ui.startFreqText, ui.endFreqText, ui.numAvgText})
        MakeNumberField(*field);

    // activated and the checkboxes' clicked fire for the user's actions only, not for
    // setCurrentIndex or setChecked, so these would not react to a value set from code.
    connect(ui.fftSizePopup, &QComboBox::activated, this, &SpectrumController::doFFTSize);
    connect(ui.windowPopup, &QComboBox::activated, this, &SpectrumController::doWindow);
    connect(ui.channelPopup, &QComboBox::activated, this, &SpectrumController::doChannel);
    connect(ui.fillCheckbox, &QCheckBox::clicked, this, &SpectrumController::doFillMode);
    connect(ui.logCheckbox, &QCheckBox::clicked, this, &SpectrumController::doLogMode);
    connect(ui.gridCheckbox, &QCheckBox::clicked, this, &SpectrumController::doGridMode);
    connect(ui.dbfsCheckbox, &QCheckBox::clicked, this, &SpectrumController::doDbfsScale);
    connect(input.soundInputVolume2, &QSlider::sliderReleased, this, &SpectrumController::doInputGain);
    connect(ui.exportSpectrum, &QPushButton::clicked, this, &SpectrumController::doExportSpectrum);
    connect(ui.savePicture, &QPushButton::clicked, this, &SpectrumController::doSavePicture);
    // Both readouts follow each drawing: the levels under a resting pointer change with the trace
    // even though pointerMoved stays silent.
    connect(ui.mainView, &SpectrumView::drawn, this, [this] {
        showPeakReadout();
        showCursorReadout();
    });
    connect(ui.mainView, &SpectrumView::pointerMoved, this, &SpectrumController::showCursorReadout);
    // Gives the peak label its text at once, without waiting for the first drawing.
    showPeakReadout();
}

void SpectrumController::doFFTSize()
{
    engine->settings.fftSize = FieldDoubleValue(ui.fftSizePopup->currentText());
}

void SpectrumController::doWindow()
{
    engine->settings.windowType = ui.windowPopup->currentIndex();
    sonarith::Log("doWindow windowType %d", engine->settings.windowType);
}

void SpectrumController::doChannel()
{
    // Channels and full scale change together, as in awakeFromNib; with the old full scale the
    // dBFS levels would be read against the wrong reference.
    const InputChannels channels = StoredInputChannels(ui.channelPopup->currentIndex());
    engine->channels.store(channels, std::memory_order_relaxed);
    engine->settings.fullScale = AnalysedFullScale(channels);
    sonarith::Log("doChannel %d", ui.channelPopup->currentIndex());
}

void SpectrumController::doFillMode()
{
    sonarith::Log("doFillMode");
    engine->settings.fillMode = CheckboxValue(*ui.fillCheckbox);
}

void SpectrumController::doLogMode()
{
    sonarith::Log("doLogMode");
    engine->settings.logMode = CheckboxValue(*ui.logCheckbox);
}

void SpectrumController::doGridMode()
{
    sonarith::Log("doGridMode");
    engine->settings.gridMode = CheckboxValue(*ui.gridCheckbox);
}

void SpectrumController::doDbfsScale()
{
    sonarith::Log("doDbfsScale");
    engine->settings.dbfsScale = CheckboxValue(*ui.dbfsCheckbox);
}

void SpectrumController::doInputGain()
{
    sonarith::Log("doInputGain");
}

void SpectrumController::startFreqTextChanged()
{
    // Half-typed numbers take effect too: typing 200 sets 2, then 20, then 200 Hz. The start may
    // thus pass the end for a while, which SpectrumShownRange allows for by sorting the two.
    engine->settings.startHz = FieldDoubleValue(ui.startFreqText->text());
    sonarith::Log("startFreqTextChanged %d", sonarith::TruncateToInt<std::int32_t>(engine->settings.startHz));
}

void SpectrumController::endFreqTextChanged()
{
    engine->settings.endHz = FieldDoubleValue(ui.endFreqText->text());
    sonarith::Log("endFreqTextChanged %d", sonarith::TruncateToInt<std::int32_t>(engine->settings.endHz));
}

void SpectrumController::numAvgTextChanged()
{
    engine->settings.numAvg = FieldIntValue(*ui.numAvgText);
    sonarith::Log("numAvgTextChanged %d", engine->settings.numAvg);
}

void SpectrumController::updateBargraph()
{
    // Read on each meter tick, as the slider has no slot of its own; a move shows in the settings
    // one tick later at most.
    engine->settings.labelGrey = float(ui.gridSlider->value() * kLabelGreyPerSliderStep);
}

void SpectrumController::showPeakReadout()
{
    const std::span<const double> power = LastTransformPower(*engine);
    // Limited to the frequencies on the axis: startHz to endHz in either order, or 1 Hz to about
    // 19953 Hz on the logarithmic one.
    const std::optional<SpectrumPeak> peak = FindSpectrumPeak(power, SpectrumShownRange(engine->settings));
    if (!peak) {
        ui.peakReadout->setText(tr("Peak: none"));
        return;
    }
    QString text = tr("Peak: %1 Hz, %2 dBFS")
                       .arg(peak->frequencyHz, 0, 'f', 2)
                       .arg(LastTransformSineDbfs(*engine, peak->binPower, peak->offsetBins), 0, 'f', 1);
    // The inverse of a bin's frequency k × rate ÷ N: 1000 Hz with N = 4096 at 44100 Hz is bin
    // 92.88. The fraction matters, as ToneDistortion multiplies before it rounds: the tenth
    // harmonic lies at bin 929, where a tone rounded to 93 would put it at 930.
    const double toneBin = peak->frequencyHz * double(power.size()) / sonarith::kSampleRate;
    // Takes the engine's builtWindow and not settings.windowType, which the popup may have changed
    // since these bins were weighted. Without a result, as under a Rectangular window, the readout
    // ends after the level.
    if (const std::optional<SpectrumDistortion> distortion =
            ToneDistortion(power, engine->state.builtWindow, toneBin))
        text += tr(" · THD %1 · THD+N %2").arg(RatioText(distortion->thd), RatioText(distortion->thdPlusNoise));
    ui.peakReadout->setText(text);
}

void SpectrumController::showCursorReadout()
{
    const std::optional<std::int64_t> p = ui.mainView->pointerColumn();
    const sonarith::ViewSize size = ui.mainView->viewSize();
    // Empty when the pointer is off the view and also when it is over the margins, where
    // SpectrumColumnAt finds no column; either way the label is cleared.
    const std::optional<SpectrumColumn> column =
        p ? SpectrumColumnAt(size, engine->settings, PlottedPower(*engine), *p) : std::nullopt;
    // The column's strongest bin: what a tone in it reads, whatever the span of bins it sums.
    ui.cursorReadout->setText(column ? tr("Cursor: %1 Hz, %2 dBFS")
                                           .arg(column->frequencyHz, 0, 'f', 1)
                                           .arg(LastTransformDbfs(*engine, column->strongestPower), 0, 'f', 1)
                                     : QString());
}

void SpectrumController::doExportSpectrum()
{
    // Taken before the dialog: the analysis goes on while it is open.
    const std::span<const double> power = LastTransformPower(*engine);
    if (power.empty()) {
        dialogs_.showError(this, tr("Nothing to Export"),
                           tr("The analyser has not finished its first transform yet."));
        return;
    }
    // The text is a copy, so transforms finishing behind the dialog cannot alter it. It holds bins
    // 0 to N ÷ 2, which is 2049 lines after the header for N = 4096.
    const std::string csv = SpectrumLevelsCsv(power, engine->state.fullScaleBinPower);
    const QString path =
        AskFileToSave(dialogs_, preferences_, this, tr("Export the spectrum as CSV"), TableExportFiles());
    // An empty path means no file was chosen and ends the export silently. The folder is
    // remembered only after the file has been written.
    if (!path.isEmpty() &&
        SaveFileOrTellUser(dialogs_, this, path, QByteArray::fromStdString(csv), tr("Spectrum Not Exported")))
        RememberFolder(preferences_, TableExportFiles(), path);
}

void SpectrumController::doSavePicture()
{
    const SpectrumView& view = *ui.mainView;
    // Painted before the dialog opens, so the picture shows the plot as it was when the button was
    // pressed. It is drawn afresh from the present settings, including a change the view has not
    // repainted yet.
    const QImage picture = PaintedImage(view.width(), view.height(), [&](sonarith::DrawingSink& sink) {
        DrawSpectrum(sink, view.viewSize(), engine->settings, PlottedPower(*engine));
    });
    const QString path = AskFileToSave(dialogs_, preferences_, this, tr("Save the plot as a picture"), PictureFiles());
    if (!path.isEmpty() && SavePictureOrTellUser(dialogs_, this, path, picture, tr("Picture Not Saved")))
        RememberFolder(preferences_, PictureFiles(), path);
}

void SpectrumController::applicationWillTerminate()
{
    using namespace spectrumkeys;
    preferences_.setFloat(Key(kStartFreq), StoredFloat(FieldDoubleValue(ui.startFreqText->text())));
    preferences_.setFloat(Key(kEndFreq), StoredFloat(FieldDoubleValue(ui.endFreqText->text())));
    preferences_.setInteger(Key(kNumAvg), FieldIntValue(*ui.numAvgText));
    preferences_.setInteger(Key(kFillCheckbox), CheckboxValue(*ui.fillCheckbox));
    preferences_.setInteger(Key(kLogCheckbox), CheckboxValue(*ui.logCheckbox));
    preferences_.setInteger(Key(kGridCheckbox), CheckboxValue(*ui.gridCheckbox));
    preferences_.setInteger(Key(kDbfsCheckbox), CheckboxValue(*ui.dbfsCheckbox));
    ui.inputPanel->stream().SaveSelectedDevice();
    // The three popups are saved as item positions, matching how awakeFromNib selects them.
    preferences_.setInteger(Key(kFftSizePopup), ui.fftSizePopup->currentIndex());
    preferences_.setInteger(Key(kWindowPopup), ui.windowPopup->currentIndex());
    preferences_.setInteger(Key(kChannelPopup), ui.channelPopup->currentIndex());
    ui.inputPanel->SaveGainSliderValue();
    const int gridPosition = ui.gridSlider->value();
    // A loaded 437.6 put the slider at 437; while it stands there 437.6 is written again, so the
    // fraction survives repeated runs. At another position the whole number is written.
    preferences_.setFloat(Key(kGridBrightness),
                          gridPosition == int(loadedGridBrightness_) ? loadedGridBrightness_ : float(gridPosition));
    // Last, so that it covers the values written above, the input panel's included.
    preferences_.synchronize();
}
