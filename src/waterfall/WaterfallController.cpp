/*
 * Ties the waterfall window's controls to the settings and engine that the audio callback works
 * with. Construction attaches the input panel, loads the stored settings into controls, image and
 * engine, starts the stream and then connects the controls' signals. Later, edits go straight into
 * the shared settings, while the colour button and level sliders are polled at the input panel's
 * meter ticks. Play-through is followed separately, by remembering the device it was switched on
 * for. At termination the control values go back to the preferences.
 */
#include "waterfall/WaterfallController.h"

#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <cmath>

#include "audio/LoopbackDevice.h"
#include "audio/StreamProfile.h"
#include "base/Log.h"
#include "base/NumericConversions.h"
#include "dsp/WindowFunctions.h"
#include "ui/FieldValue.h"
#include "ui/FileChoice.h"
#include "ui/NumberField.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"
#include "ui/WindowFrame.h"
#include "ui/SaveFile.h"
#include "waterfall/WaterfallEngine.h"
#include "waterfall/WaterfallPreferences.h"
#include "waterfall/WaterfallReadout.h"

namespace {

// Play-through is set per channel: the master channel and the first two.
constexpr std::uint32_t kPlayThroughChannels = 3;

// The waterfall's stream reports each buffer it enqueues and its start in a line of its own.
constexpr WindowStreamLines kWaterfallStreamLines{
    .start = {.printsEnqueue = true, .startPrint = "zWaterfallQueueIn err %d\n"},
};

std::int32_t FieldIntegerValue(const QLineEdit& field)
{
    return sonarith::TruncateToInt<std::int32_t>(FieldDoubleValue(field.text()));
}

double FieldValue(const QLineEdit& field)
{
    return FieldDoubleValue(field.text());
}

// A stored level on its slider: the nearest step within the slider's range.
void SetSliderDb(QSlider& slider, double db)
{
    slider.setValue(int(std::lround(sonarith::ClampReading(db, slider.minimum(), slider.maximum()))));
}

} // namespace

WaterfallController::WaterfallController(const WindowServices& services)
    : services_(services), waterfall_(std::make_unique<Waterfall>())
{
    sonarith::Log("- (void)init");
    ui.setupUi(this);
    LimitWindowSize();
    WaterfallEngineState& engine = waterfall_->engine;
    // Built for the engine's starting length; FillPopups may change that length, and
    // ProcessWaterfallBlock rebuilds the coefficients when size or type differs from what it last
    // recorded.
    BuildNewWindowCoeffs(waterfall_->settings.windowType.load(), std::int64_t(engine.waterfallFftLen.load()),
                         engine.windowCoeffs.data());
    // Must come before awakeFromNib, which uses the panel's stream. The callback gets a plain
    // pointer to the Waterfall, which the controller owns, so the panel has to go first at
    // destruction.
    ui.inputPanel->attach(kWaterfallStream, kWaterfallStreamLines, services_, waterfallkeys::kInputPopup,
                          waterfallkeys::kInputVolume, WaterfallInputCallback, waterfall_.get());
    connect(ui.mainView, &WaterfallView::setMouseHz, this, &WaterfallController::setMouseHz);
    awakeFromNib();
}

// Qt takes a deleted child out of its parent, so the window's own clean-up does not delete the
// panel again; waterfall_ is destroyed after this body has run.
WaterfallController::~WaterfallController()
{
    // The stream stops first: its callback paints into the engine and the image below.
    delete ui.inputPanel;
}

void WaterfallController::LimitWindowSize()
{
    // The view never outgrows the image, so neither do the columns beside it nor the window.
    QWidget& plot = *ui.plotArea;
    plot.setMaximumSize(ui.frequencyScale->maximumWidth() + WaterfallImage::kWidth + ui.levelLegend->maximumWidth(),
                        WaterfallImage::kHeight);
    const QMargins margins = layout()->contentsMargins();
    // What the layout needs besides the plot: hints of 700 for the whole and 500 for the plot
    // leave 200, and the window may then be 200 plus the image height.
    const int otherRows = layout()->sizeHint().height() - plot.sizeHint().height();
    setMaximumSize(plot.maximumWidth() + margins.left() + margins.right(), otherRows + WaterfallImage::kHeight);
}

void WaterfallController::awakeFromNib()
{
    Preferences& preferences = services_.preferences;
    WaterfallSettings& settings = waterfall_->settings;
    // LimitWindowSize has already set the maximum size, so a larger stored frame is cut down to it
    // when applied.
    SetWindowFrameAutosaveName(*this, preferences, waterfallkeys::kWindowFrame);

    const WaterfallStoredSettings stored = LoadWaterfallSettings(preferences);
    settings.startHz = stored.startHz;
    settings.endHz = stored.endHz;
    settings.gain = stored.gain;
    settings.speedup = stored.speedup;
    settings.receiverKHz = stored.receiverKHz;
    settings.fftSizeLog2 = stored.fftSizeLog2;
    settings.colorPlot = stored.colorPlot;
    ui.colorButton->setChecked(stored.colorPlot != 0);
    // The fields are filled before their textChanged signals are connected, so loading does not
    // send the values through the handlers and their parsing.
    ui.startFreqText->setText(ShortestExactText(stored.startHz));
    ui.endFreqText->setText(ShortestExactText(stored.endHz));
    ui.gainText->setText(ShortestExactText(stored.gain));
    ui.speedupText->setText(QString::number(stored.speedup));
    ui.inputPanel->LoadGainSliderValue();

    WaterfallView& view = *ui.mainView;
    view.myinit(settings);
    // The engine draws through the image pointer and skips a line while it is null, so it is set
    // before the stream starts.
    waterfall_->image = &view.image();
    waterfall_->view = &view;
    ui.levelLegend->setColorTable(view.image().colorTable());
    ui.frequencyScale->setRange(stored.startHz, stored.endHz);

    // The size, the window and the channels reach the engine before its stream starts, so its
    // first block finds them in place.
    FillPopups(stored);
    ui.inputPanel->stream().ListDevices();
    ui.inputPanel->stream().startSound();
    OfferPlayThrough();

    for (QLineEdit* field : {ui.startFreqText, ui.endFreqText, ui.gainText})
        MakeNumberField(*field);
    connect(ui.startFreqText, &QLineEdit::textChanged, this, &WaterfallController::startFreqTextChanged);
    connect(ui.endFreqText, &QLineEdit::textChanged, this, &WaterfallController::endFreqTextChanged);
    connect(ui.gainText, &QLineEdit::textChanged, this, &WaterfallController::gainTextChanged);
    connect(ui.speedupText, &QLineEdit::textChanged, this, &WaterfallController::speedupTextChanged);
    // The text is corrected when editing ends, not at each keystroke, so a half-typed number is
    // left alone.
    connect(ui.speedupText, &QLineEdit::editingFinished, this, &WaterfallController::ShowSpeedupInForce);
    // activated is emitted for the user's picks, not for setCurrentIndex, so code that selects
    // items does not run these handlers.
    connect(ui.fftSizePopup, &QComboBox::activated, this, &WaterfallController::doFFTSize);
    connect(ui.windowPopup, &QComboBox::activated, this, &WaterfallController::doWindow);
    connect(ui.channelPopup, &QComboBox::activated, this, &WaterfallController::doChannel);
    connect(ui.inputPanel->inputPopup, &QComboBox::activated, this, &WaterfallController::FollowInputDevice);
    connect(ui.playthruButton, &QCheckBox::clicked, this, &WaterfallController::doPlayThru);
    connect(ui.timestampButton, &QPushButton::clicked, this, &WaterfallController::doTimestamp);
    connect(ui.savePictureButton, &QPushButton::clicked, this, &WaterfallController::doSavePicture);
    connect(ui.inputPanel, &InputPanel::meterTick, this, &WaterfallController::updateBargraph);

    // Number fields with no role, and the picture's name, which Save Picture… proposes.
    for (QWidget* unused : {static_cast<QWidget*>(ui.mouseHzText), static_cast<QWidget*>(ui.signalKHzText),
                            static_cast<QWidget*>(ui.filenameText), static_cast<QWidget*>(ui.timestampButton)})
        unused->hide();

    settings.maxDB = StoredFloat(stored.maxDB);
    settings.minDB = StoredFloat(stored.minDB);
    // From the first meter tick on, updateBargraph sets both levels from the sliders, so a stored
    // -62.5 is used as it is until then and afterwards as the slider's whole step.
    SetSliderDb(*ui.maxDbSlider, stored.maxDB);
    SetSliderDb(*ui.minDbSlider, stored.minDB);
    ui.levelLegend->setLevels(settings.minDB, settings.maxDB, stored.colorPlot != 0);
}

void WaterfallController::FillPopups(const WaterfallStoredSettings& stored)
{
    // Item k stands for 2 to the power k + kMinWaterfallFftLog2, and doFFTSize relies on the same
    // order. If the least power were 10, item 2 would read 4096.
    for (std::int32_t log2 = kMinWaterfallFftLog2; log2 <= kMaxWaterfallFftLog2; ++log2)
        ui.fftSizePopup->addItem(QString::number(std::int64_t{1} << log2));
    ui.fftSizePopup->setCurrentIndex(stored.fftSizeItem);
    // The length is read back from the selected item's text, so the stored item, not the stored
    // power, decides the size the engine starts with.
    waterfall_->engine.waterfallFftLen = ui.fftSizePopup->currentText().toDouble();

    for (const std::string_view title : kWindowTitles)
        ui.windowPopup->addItem(QString::fromUtf8(title.data(), qsizetype(title.size())));
    ui.windowPopup->setCurrentIndex(stored.windowItem);
    waterfall_->settings.windowType = ui.windowPopup->currentIndex();

    ui.channelPopup->setCurrentIndex(int(stored.channels));
    waterfall_->settings.channels = stored.channels;
}

void WaterfallController::startFreqTextChanged()
{
    sonarith::Log("startFreqTextChanged");
    waterfall_->settings.startHz = FieldValue(*ui.startFreqText);
    ui.frequencyScale->setRange(waterfall_->settings.startHz, waterfall_->settings.endHz);
}

void WaterfallController::endFreqTextChanged()
{
    sonarith::Log("endFreqTextChanged");
    waterfall_->settings.endHz = FieldValue(*ui.endFreqText);
    ui.frequencyScale->setRange(waterfall_->settings.startHz, waterfall_->settings.endHz);
}

void WaterfallController::gainTextChanged()
{
    sonarith::Log("gainTextChanged");
    waterfall_->settings.gain = FieldValue(*ui.gainText);
}

void WaterfallController::speedupTextChanged()
{
    sonarith::Log("speedupTextChanged");
    // Zero or a negative number becomes 1: a typed -3 is kept as 1. The engine later divides the
    // transform length by a speedup derived from this.
    waterfall_->settings.speedup = std::max(FieldIntegerValue(*ui.speedupText), 1);
}

void WaterfallController::ShowSpeedupInForce()
{
    const WaterfallSettings& settings = waterfall_->settings;
    const QString inForce = QString::number(SpeedupInForce(settings.speedup, settings.fftSizeLog2));
    // Setting the text also runs speedupTextChanged, so the setting takes over the number shown.
    if (ui.speedupText->text() != inForce)
        ui.speedupText->setText(inForce);
}

void WaterfallController::doWindow()
{
    const int windowType = ui.windowPopup->currentIndex();
    sonarith::Log("doWindow windowType %d", windowType);
    waterfall_->settings.windowType = windowType;
}

void WaterfallController::doChannel()
{
    sonarith::Log("doChannel %d", ui.channelPopup->currentIndex());
    waterfall_->settings.channels = StoredInputChannels(ui.channelPopup->currentIndex());
}

void WaterfallController::doFFTSize()
{
    const std::int32_t log2 = ui.fftSizePopup->currentIndex() + kMinWaterfallFftLog2;
    sonarith::Log("doFFTSize %d", log2);
    // Just the setting changes here; engine.waterfallFftLen, which setMouseHz and
    // ProcessWaterfallBlock read, is not touched.
    waterfall_->settings.fftSizeLog2 = log2;
    ShowSpeedupInForce();
}

void WaterfallController::doTimestamp()
{
    sonarith::Log("doTimestamp");
    // The hidden label holds the name that doSavePicture proposes. Some file systems refuse
    // colons, so the time is written with dots, like 13.07.09.
    ui.filenameText->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH.mm.ss")) +
                             QStringLiteral(".png"));
}

AudioDeviceID WaterfallController::SelectedInputDevice() const
{
    const DeviceInfo* device = ui.inputPanel->stream().SelectedDevice();
    return device ? device->deviceID : kAudioDeviceUnknown;
}

void WaterfallController::SetPlayThrough(AudioDeviceID device, std::uint32_t flag)
{
    for (std::uint32_t channel = 0; channel < kPlayThroughChannels; ++channel) {
        // A channel that refuses is logged and the loop goes on, so the others are still set.
        const AudioStatus status = services_.audio.SetPlayThrough(device, channel, flag);
        // The conversion here is %f followed by the letters lag, so the flag is passed as a
        // double.
        sonarith::Log("set kAudioDevicePropertyPlayThru err=%d  %flag", int(status), double(flag));
    }
}

void WaterfallController::doPlayThru()
{
    const std::uint32_t flag = ui.playthruButton->isChecked() ? 1 : 0;
    sonarith::Log("doPlayThru %d", int(flag));
    const AudioDeviceID device = SelectedInputDevice();
    SetPlayThrough(device, flag);
    // Remembers where play-through was switched on, since by the time it must be switched off the
    // popup may select another device.
    playThroughDevice_ = flag ? device : kAudioDeviceUnknown;
}

bool WaterfallController::OfferPlayThrough()
{
    const DeviceInfo* device = ui.inputPanel->stream().SelectedDevice();
    const bool offered = !device || device->uid != LoopbackDevice::kUID;
    ui.playthruButton->setEnabled(offered);
    ui.playthruButton->setToolTip(
        offered ? QString()
                : tr("The built-in loopback already carries what the generator plays: there is nothing to play "
                     "through. Choose an input of the sound server to hear it."));
    return offered;
}

void WaterfallController::FollowInputDevice()
{
    // Moving to the loopback ends play-through on the old device and unchecks the button.
    // setChecked does not emit clicked, so doPlayThru is not run again.
    if (!OfferPlayThrough()) {
        if (playThroughDevice_ != kAudioDeviceUnknown)
            SetPlayThrough(playThroughDevice_, 0);
        playThroughDevice_ = kAudioDeviceUnknown;
        ui.playthruButton->setChecked(false);
        return;
    }
    // Play-through goes with the stream to the chosen device.
    const AudioDeviceID chosen = SelectedInputDevice();
    if (playThroughDevice_ == kAudioDeviceUnknown || chosen == playThroughDevice_)
        return;
    // Off on the old device before on at the new one: going from device 5 to 7 clears 5, sets 7
    // and then remembers 7.
    SetPlayThrough(playThroughDevice_, 0);
    SetPlayThrough(chosen, 1);
    playThroughDevice_ = chosen;
}

void WaterfallController::doSavePicture()
{
    doTimestamp();
    const QString path = AskFileToSave(services_.dialogs, services_.preferences, this, tr("Save the waterfall picture"),
                                       PictureFiles(), ui.filenameText->text());
    if (path.isEmpty())
        return;
    // The picture as shown, scales included, one pixel per unit whatever the screen's scale.
    QImage picture(ui.plotArea->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels; render's default flags paint the background first and
    // then the child widgets, which brings in the scales.
    ui.plotArea->render(&picture);
    if (SavePictureOrTellUser(services_.dialogs, this, path, picture, tr("Picture Not Saved")))
        RememberFolder(services_.preferences, PictureFiles(), path);
}

void WaterfallController::setMouseHz(float hz, float deltaX)
{
    const double fftLen = waterfall_->engine.waterfallFftLen.load();
    // Limited as ProcessWaterfallBlock limits it, so the time under the mouse is computed from the
    // speedup the lines are drawn with, not from the one requested.
    const std::int32_t speedup = EffectiveSpeedup(waterfall_->settings.speedup, std::int64_t(fftLen));
    const TimeReadout time = ReadTime(deltaX, speedup, fftLen);
    ui.mouseFrequencyText->setText(QString::fromStdString(ReadoutText(hz, time.ms)));
    sonarith::Log("setMouseHz %g Hz deltaX %g  pixels/sec %g   milliseconds: %g ", double(hz), double(deltaX),
                  double(time.colRate), double(time.ms));
}

void WaterfallController::updateBargraph()
{
    // Colour and levels have no handlers of their own here; a change to them is picked up at the
    // next meter tick.
    WaterfallSettings& settings = waterfall_->settings;
    const bool color = ui.colorButton->isChecked();
    const auto maxDB = static_cast<float>(ui.maxDbSlider->value());
    const auto minDB = static_cast<float>(ui.minDbSlider->value());
    settings.colorPlot = color ? 1 : 0;
    settings.maxDB = maxDB;
    settings.minDB = minDB;
    ui.minDBText->setText(QString::fromStdString(MinDbText(minDB)));
    ui.maxDBText->setText(QString::fromStdString(MaxDbText(maxDB)));
    ui.levelLegend->setLevels(minDB, maxDB, color);
}

void WaterfallController::applicationWillTerminate()
{
    using namespace waterfallkeys;
    Preferences& preferences = services_.preferences;
    const WaterfallSettings& settings = waterfall_->settings;
    preferences.setFloat(kStartingFreq, StoredFloat(FieldValue(*ui.startFreqText)));
    preferences.setFloat(kEndingFreq, StoredFloat(FieldValue(*ui.endFreqText)));
    preferences.setFloat(kGain, StoredFloat(FieldValue(*ui.gainText)));
    preferences.setInteger(kSpeedup, FieldIntegerValue(*ui.speedupText));
    preferences.setFloat(kReceiverKHz, StoredFloat(settings.receiverKHz));
    preferences.setInteger(kFftSizeLog2, settings.fftSizeLog2);
    ui.inputPanel->stream().SaveSelectedDevice();
    // The size is kept both as a power and as a popup item: awakeFromNib restores the setting from
    // the one, FillPopups the popup and the engine's length from the other.
    preferences.setInteger(kFftSizePopup, ui.fftSizePopup->currentIndex());
    preferences.setInteger(kWindowPopup, ui.windowPopup->currentIndex());
    preferences.setInteger(kChannelPopup, ui.channelPopup->currentIndex());
    ui.inputPanel->SaveGainSliderValue();
    preferences.setDouble(kMaxDB, ui.maxDbSlider->value());
    preferences.setDouble(kMinDB, ui.minDbSlider->value());
    preferences.setInteger(kColorPlot, settings.colorPlot);
    // Last, so that it covers the values set above.
    preferences.synchronize();
}
