#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "audio/AudioServices.h"

class Preferences;

// An analyser window's gain slider (soundInputVolume2) and level indicator (volumeLevel),
// as the input gain and the meter drive them. The input panel implements it.
class InputGainControls {
public:
    virtual ~InputGainControls() = default;
    virtual void setGainSliderEnabled(bool enabled) = 0;
    virtual double gainSliderValue() const = 0;
    // Moves the slider without sending its action.
    virtual void showGainSliderValue(double value) = 0;
    // How the slider names itself in the log.
    virtual std::string gainSliderDescription() const = 0;
    // The level indicator; a window without one ignores it.
    virtual void setLevel(float level) = 0;
    // The window's own settings carried on every meter tick, after the level.
    virtual void meterTicked() {}
};

// Slider value 1000 is full input volume.
inline constexpr double kGainSliderScale = 0.001;
inline constexpr double kFullVolumeSliderValue = 1000;

// The input gain and level meter of one analyser window: the input volume of the window's
// selected input device follows the slider, and the meter shows the left channel's peak of
// the stream's most recent buffer. The slider shows the device's volume as the services know
// it, so that every window on one device shows the same and moves with it. A window with no
// gain of its own (none stored, the slider not moved) leaves the device's volume alone:
// another program may be recording from it, and silencing it there would be a surprise.
// A device with no volume to set (the built-in loopback) passes its samples unchanged: the
// slider shows full volume there, in every window alike, and the window's own gain is held
// for the next device that has a volume.
class InputGain {
public:
    // selectedDevice gives the device the window's popup selects, at every use.
    InputGain(AudioServices& services, std::function<AudioDeviceID()> selectedDevice,
              InputGainControls& controls);

    void SetInputGainSliderVisibility();
    void SetInputGain(float gain);
    // At every start of the stream: the slider enabled where the volume can be set, the
    // slider's gain written to the device unless the window has no gain of its own, and the
    // device's volume shown.
    void ApplyAtStart();
    // Moves the slider to the device's volume, or to full volume on a device with none; where
    // it cannot be read, the slider stays.
    void ShowDeviceVolume();
    // Whether the window has no gain of its own; the slider's action gives it one.
    void setFollowsDevice(bool follows) { followsDevice_ = follows; }
    // The slider's action; sender is the control that sent it.
    void setSoundInputVolume(std::string_view senderDescription, double senderValue);
    // The meter timer's tick. queue is the window's running input queue, if any.
    void updateBargraph(const StreamQueue* queue);
    // The slider value the window stores: the one shown, or the gain held while the slider
    // shows a device with no volume; none when that gain is not the window's own.
    std::optional<double> sliderValueToSave() const;


    // The slider's stored value as the window loads it (truncated to an integer; a key never
    // written reads as 0) and saves it (widened to a double), under the window's key.
    static int LoadGainSliderValue(const Preferences& preferences, const QString& key);
    static void SaveGainSliderValue(Preferences& preferences, const QString& key, int sliderValue);

private:
    AudioServices& services_;
    const std::function<AudioDeviceID()> selectedDevice_;
    InputGainControls& controls_;
    // The slider value in force before it showed full volume for a device with no volume.
    double windowSliderValue() const;

    bool followsDevice_ = false;
    bool showsFullVolume_ = false;
    double heldSliderValue_ = 0;
};
