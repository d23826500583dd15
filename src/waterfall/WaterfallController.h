#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

#include "audio/AudioServices.h"
#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"
#include "ui_WaterfallWindow.h"

struct Waterfall;
struct WaterfallStoredSettings;

// The waterfall window: the live spectrogram of its input device. It owns the engine's
// stores, whose input stream (on the input queue's own thread) paints the view's image; the
// controls write the engine's settings on the GUI thread, the text fields on every edit and
// the colour checkbox and the level sliders on each tick of the input panel's meter. Created
// on the first menu choice and never destroyed: closing the window hides it and the stream
// runs on.
class WaterfallController final : public QWidget, public ShellWindow {
    Q_OBJECT

public:
    explicit WaterfallController(const WindowServices& services);
    ~WaterfallController() override;

    // Loads the settings into the controls and the engine, lists the input devices and starts
    // the stream.
    void awakeFromNib();

    // The outlets, named as the window layout names them; the input popup, the gain slider and
    // the level indicator are the input panel's.
    Ui::WaterfallWindow ui;

    // Text-change handlers: every edit of their field.
    void startFreqTextChanged();
    void endFreqTextChanged();
    void gainTextChanged();
    void speedupTextChanged();

    void doWindow();
    // The Channel popup: the engine takes the chosen channels from the next buffer on.
    void doChannel();
    void doFFTSize();
    void doTimestamp();
    void doPlayThru();
    void doSavePicture();
    // The image's readout: the frequency of a left click and its distance in columns from the
    // last right click.
    void setMouseHz(float hz, float deltaX);
    // The window's part of the meter tick: the colour checkbox and the level sliders reach
    // the image, and the level labels and the legend follow.
    void updateBargraph();

    Waterfall& waterfall() { return *waterfall_; }

    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

private:
    void LimitWindowSize();
    void FillPopups(const WaterfallStoredSettings& stored);
    void ShowSpeedupInForce();
    AudioDeviceID SelectedInputDevice() const;
    void SetPlayThrough(AudioDeviceID device, std::uint32_t flag);
    void FollowInputDevice();
    // Play-through is offered only where it can do something: not on the built-in loopback,
    // which already carries what the generator plays. False when it is not.
    bool OfferPlayThrough();

    const WindowServices services_;
    std::unique_ptr<Waterfall> waterfall_;
    // The device whose input plays through, while the checkbox is on.
    AudioDeviceID playThroughDevice_ = kAudioDeviceUnknown;
};
