#include "ui/InputGain.h"

#include <utility>

#include "base/Log.h"
#include "base/NumericConversions.h"
#include "audio/InputVolume.h"
#include "audio/LevelMeter.h"
#include "ui/Preferences.h"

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

void InputGain::setSoundInputVolume(std::string_view senderDescription, double senderValue)
{
    SetInputGain(float(senderValue * kGainSliderScale));
    sonarith::Log("soundInputVolume2 %s = %g", controls_.gainSliderDescription().c_str(),
        controls_.gainSliderValue());
    sonarith::Log("sender %.*s = %g", int(senderDescription.size()), senderDescription.data(), senderValue);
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
