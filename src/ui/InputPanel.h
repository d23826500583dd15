#pragma once

#include <QWidget>

#include <memory>

#include "audio/AudioServices.h"
#include "ui/InputGain.h"
#include "ui/WindowServices.h"
#include "ui/WindowStream.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QSlider;
struct StreamProfile;

// The input side of an analyser window, the same in all three: the input device popup, the
// input gain slider and the level indicator, on the window's input stream, and below them the
// stream's notice while its devices are waited for, gone or back. The window's layout places
// it (as a promoted widget); the window binds it to its stream with attach() and then drives
// its steps in the window's own order.
class InputPanel final : public QWidget, private InputGainControls {
    Q_OBJECT

public:
    explicit InputPanel(QWidget* parent = nullptr);
    ~InputPanel() override;

    // Binds the panel to the window's input stream, whose callback gets context; once, before
    // any other call. popupKey is where the popup's position is kept, gainKey the slider's.
    void attach(const StreamProfile& profile, const WindowStreamLines& lines, const WindowServices& services,
                const QString& popupKey, const QString& gainKey, AudioQueueCallback callback, void* context);

    // The gain slider's stored value, under its key: loaded as its integer part (without
    // sending the slider's action) and saved widened to a double. With none stored, the slider
    // shows the device's volume at each start and leaves it alone until it is moved.
    void LoadGainSliderValue();
    void SaveGainSliderValue();

    // The popup's and the slider's actions.
    void doInputDevice();
    void setSoundInputVolume();

    // Whether the level indicator is shown (a stream without metering has nothing to show).
    void setLevelVisible(bool visible);

    WindowStream& stream() { return *stream_; }

    // Outlets.
    QComboBox* inputPopup = nullptr;
    QSlider* soundInputVolume2 = nullptr;
    QProgressBar* volumeLevel = nullptr;
    QLabel* deviceNotice = nullptr; // hidden while there is no notice

signals:
    // Every tick of the 0.05-second meter timer, after the level is shown: the window's own
    // settings that follow their controls on the tick.
    void meterTick();

private:
    void showDeviceNotice(const QString& text);
    void setGainSliderEnabled(bool enabled) override;
    double gainSliderValue() const override;
    void showGainSliderValue(double value) override;
    std::string gainSliderDescription() const override;
    void setLevel(float level) override;
    void meterTicked() override;

    Preferences* preferences_ = nullptr;
    QString gainKey_;
    std::unique_ptr<WindowStream> stream_;
    QLabel* levelLabel_ = nullptr;
};
