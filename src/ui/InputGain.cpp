/*
 * Keeps a gain slider, a device's input volume and a level meter in step through the
 * InputGainControls interface. The selected device is asked for anew at every use, so a changed
 * selection needs no message here. Two flags give the slider's position its meaning: whether the
 * window lacks a gain of its own, and whether the slider merely stands at full, with the window's
 * value held aside.
 */
#include "ui/InputGain.h"

#include <cmath>
#include <utility>

#include "base/Log.h"
#include "base/NumericConversions.h"
#include "audio/InputVolume.h"
#include "audio/ChannelLevels.h"
#include "ui/Preferences.h"

namespace {
// The volume a slider shows is its first channel's.
constexpr std::uint32_t kFirstInputChannel = 1;
} // namespace

InputGain::InputGain(AudioServices& services, std::function<AudioDeviceID()> selectedDevice,
                     InputGainControls& controls)
    : services_(services), selectedDevice_(std::move(selectedDevice)), controls_(controls)
{
}

void InputGain::SetInputGainSliderVisibility()
{
    if (CanSetInputVolume(services_, selectedDevice_())) {
        sonarith::Log("AudioObjectHasProperty YES making slider visible");
        controls_.setGainSliderEnabled(true);
    } else {
        sonarith::Log("AudioObjectHasProperty NO making slider invisible");
        controls_.setGainSliderEnabled(false);
    }
}

void InputGain::SetInputGain(float gain)
{
    SetDeviceInputVolume(services_, selectedDevice_(), gain);
}

void InputGain::ApplyAtStart()
{
    // The gain is written before the volume is read back, because ShowDeviceVolume moves the
    // slider and would replace the value to be sent. A slider at 400 sends 0.4.
    SetInputGainSliderVisibility();
    if (!followsDevice_)
        SetInputGain(float(windowSliderValue() * kGainSliderScale));
    ShowDeviceVolume();
}

void InputGain::ShowDeviceVolume()
{
    if (!CanSetInputVolume(services_, selectedDevice_())) {
        // The value is held on the first call alone; a repeated call would read back the 1000
        // shown and lose the window's gain.
        if (!showsFullVolume_)
            heldSliderValue_ = controls_.gainSliderValue();
        showsFullVolume_ = true;
        controls_.showGainSliderValue(kFullVolumeSliderValue);
        return;
    }
    // Put back before the read, so that the window's own value stands if the read fails.
    if (showsFullVolume_) {
        showsFullVolume_ = false;
        controls_.showGainSliderValue(heldSliderValue_);
    }
    // Rounded because the panel cuts the value to an integer: 0.29 as a float gives about
    // 289.99999, which would show as 289.
    float volume = 0;
    if (services_.GetInputVolume(selectedDevice_(), kFirstInputChannel, volume) == 0)
        controls_.showGainSliderValue(std::round(volume / kGainSliderScale));
}

void InputGain::setSoundInputVolume(std::string_view senderDescription, double senderValue)
{
    followsDevice_ = false;
    showsFullVolume_ = false; // the slider shows the window's own gain again
    SetInputGain(float(senderValue * kGainSliderScale));
    sonarith::Log("soundInputVolume2 %s = %g", controls_.gainSliderDescription().c_str(),
        controls_.gainSliderValue());
    sonarith::Log("sender %.*s = %g", int(senderDescription.size()), senderDescription.data(), senderValue);
}

double InputGain::windowSliderValue() const
{
    return showsFullVolume_ ? heldSliderValue_ : controls_.gainSliderValue();
}

std::optional<double> InputGain::sliderValueToSave() const
{
    if (showsFullVolume_ && followsDevice_)
        return std::nullopt;
    return windowSliderValue();
}

void InputGain::updateBargraph(const StreamQueue* queue)
{
    controls_.setLevel(LeftPeakLevel(queue));
    controls_.meterTicked();
}

int InputGain::LoadGainSliderValue(const Preferences& preferences, const QString& key)
{
    return sonarith::TruncateToInt<int>(preferences.doubleForKey(key));
}

void InputGain::SaveGainSliderValue(Preferences& preferences, const QString& key, int sliderValue)
{
    preferences.setDouble(key, double(sliderValue));
}
