/*
 * Builds the row of input controls and the notice below it, and joins them to a WindowStream. The
 * constructor makes the widgets alone; attach() creates the stream and connects the actions, so
 * the methods that use stream_ or preferences_ need it first. A slider move goes to the stream's
 * InputGain, which answers through the privately inherited InputGainControls. Slider moves made by
 * the panel's own code block the signal, so that they don't count as the user's.
 */
#include "ui/InputPanel.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "audio/StreamProfile.h"
#include "ui/Preferences.h"

namespace {

// The gain slider covers the whole volume scale: 1000 is full input volume.
constexpr int kGainSliderMaximum = 1000;
// The level indicator shows the peak power, 0 … 1, in this many steps.
constexpr int kLevelSteps = 1000;

} // namespace

InputPanel::InputPanel(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    column->addLayout(layout);

    auto* inputLabel = new QLabel(tr("&Input:"), this);
    inputPopup = new QComboBox(this);
    inputPopup->setObjectName(QStringLiteral("inputPopup"));
    // With this policy the popup's size hint comes from 24 characters and not from its longest
    // entry, so a long device name doesn't widen the window.
    inputPopup->setMinimumContentsLength(24);
    inputPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    inputLabel->setBuddy(inputPopup);

    auto* gainLabel = new QLabel(tr("&Gain:"), this);
    soundInputVolume2 = new QSlider(Qt::Horizontal, this);
    soundInputVolume2->setObjectName(QStringLiteral("soundInputVolume2"));
    soundInputVolume2->setRange(0, kGainSliderMaximum);
    soundInputVolume2->setPageStep(kGainSliderMaximum / 10);
    soundInputVolume2->setMinimumWidth(120);
    soundInputVolume2->setToolTip(tr("The input device's volume"));
    gainLabel->setBuddy(soundInputVolume2);

    levelLabel_ = new QLabel(tr("Level:"), this);
    volumeLevel = new QProgressBar(this);
    volumeLevel->setObjectName(QStringLiteral("volumeLevel"));
    volumeLevel->setRange(0, kLevelSteps);
    volumeLevel->setTextVisible(false);
    volumeLevel->setMaximumHeight(12);
    volumeLevel->setMinimumWidth(100);
    volumeLevel->setToolTip(tr("The left channel's peak level"));

    layout->addWidget(inputLabel);
    // The stretch of 1 gives the row's spare width to the popup.
    layout->addWidget(inputPopup, 1);
    layout->addSpacing(8);
    layout->addWidget(gainLabel);
    layout->addWidget(soundInputVolume2);
    layout->addSpacing(8);
    layout->addWidget(levelLabel_);
    layout->addWidget(volumeLevel);

    deviceNotice = new QLabel(this);
    deviceNotice->setObjectName(QStringLiteral("deviceNotice"));
    deviceNotice->setWordWrap(true);
    deviceNotice->hide();
    column->addWidget(deviceNotice);
}

// The members go before the QWidget base deletes its children, so the stream is destroyed while
// the popup it was given still exists.
InputPanel::~InputPanel() = default;

void InputPanel::attach(const StreamProfile& profile, const WindowStreamLines& lines, const WindowServices& services,
                        const QString& popupKey, const QString& gainKey, AudioQueueCallback callback, void* context)
{
    // Just the address is kept, so the preferences must outlive the panel's use of them.
    preferences_ = &services.preferences;
    gainKey_ = gainKey;
    // The cast is made here because the base is private: make_unique could not convert an
    // InputPanel pointer to it.
    stream_ = std::make_unique<WindowStream>(profile, lines, services, *inputPopup, popupKey, callback, context,
                                             [this](const QString& text) { showDeviceNotice(text); },
                                             static_cast<InputGainControls*>(this));
    // Connected once stream_ exists, as both slots dereference it. The popup's activated comes
    // from the user's choice alone, while the slider's valueChanged comes from setValue too, hence
    // the signal blockers below.
    connect(inputPopup, &QComboBox::activated, this, &InputPanel::doInputDevice);
    connect(soundInputVolume2, &QSlider::valueChanged, this, &InputPanel::setSoundInputVolume);
}

void InputPanel::LoadGainSliderValue()
{
    // Unblocked, loading would run the slider's action, which writes the gain to the device and
    // marks it as the window's own.
    const QSignalBlocker quiet(soundInputVolume2);
    soundInputVolume2->setValue(InputGain::LoadGainSliderValue(*preferences_, gainKey_));
    // A missing key loads as 0, the same as a stored 0. Asking for the key tells them apart, so
    // that a window with nothing stored doesn't silence the device at its start.
    stream_->inputGain()->setFollowsDevice(!preferences_->hasKey(gainKey_));
}

void InputPanel::SaveGainSliderValue()
{
    // Without a value to save, the key is left as it is, absent or with its earlier number.
    if (const std::optional<double> value = stream_->inputGain()->sliderValueToSave())
        InputGain::SaveGainSliderValue(*preferences_, gainKey_, int(*value));
}

void InputPanel::doInputDevice()
{
    stream_->doInputDevice();
}

void InputPanel::setSoundInputVolume()
{
    stream_->inputGain()->setSoundInputVolume(gainSliderDescription(), gainSliderValue());
}

void InputPanel::setLevelVisible(bool visible)
{
    levelLabel_->setVisible(visible);
    volumeLevel->setVisible(visible);
}

void InputPanel::showDeviceNotice(const QString& text)
{
    deviceNotice->setText(text);
    deviceNotice->setVisible(!text.isEmpty());
}

void InputPanel::setGainSliderEnabled(bool enabled)
{
    soundInputVolume2->setEnabled(enabled);
}

double InputPanel::gainSliderValue() const
{
    return soundInputVolume2->value();
}

void InputPanel::showGainSliderValue(double value)
{
    // Unblocked, showing a device's volume would send it back to the device as if the user had
    // moved the slider.
    const QSignalBlocker quiet(soundInputVolume2);
    soundInputVolume2->setValue(int(value));
}

std::string InputPanel::gainSliderDescription() const
{
    return QStringLiteral("<QSlider: soundInputVolume2 %1 … %2>")
        .arg(soundInputVolume2->minimum())
        .arg(soundInputVolume2->maximum())
        .toStdString();
}

void InputPanel::setLevel(float level)
{
    // NaN and anything below silence show no level.
    const float shown = level > 0.0f ? std::min(level, 1.0f) : 0.0f;
    // The level is limited before the conversion, so even an infinite one fits an int: 0.5 sets
    // 500, 1.7 sets 1000.
    volumeLevel->setValue(int(shown * kLevelSteps));
}

void InputPanel::meterTicked()
{
    emit meterTick();
}
