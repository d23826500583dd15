/*
 * Ties a window's gain slider to the hardware volume of the input device chosen in its popup, and
 * feeds the window's level indicator from the running stream. The device is worked out again from
 * the popup's selection on each use, so nothing here has to be told when the selection changes.
 * Slider movements pass through setSoundInputVolume to SetInputGain, which writes the volume and
 * logs the resulting status instead of returning it.
 */
#include "audio/InputGain.h"

#include <array>

#include "base/Log.h"
#include "base/NumericConversions.h"
#include "audio/AudioDeviceCatalogue.h"
#include "audio/DevicePopup.h"
#include "audio/PreferenceStore.h"
#include "audio/StreamProfile.h"

namespace {

constexpr std::uint32_t kFirstChannel = 1;
constexpr std::uint32_t kSecondChannel = 2;
// The meter reading has room for four channels.
constexpr std::size_t kMeterChannels = 4;

} // namespace

InputGain::InputGain(AudioServices& services, const AudioDeviceCatalogue& catalogue,
                     const DevicePopup& popup, InputGainControls& controls)
    : services_(services), catalogue_(catalogue), popup_(popup), controls_(controls)
{
}

AudioDeviceID InputGain::SelectedDevice() const
{
    const auto position =
        SelectedCataloguePosition(catalogue_, AudioSide::Input, popup_.indexOfSelectedItem());
    // Without a catalogue position the callers go on with the unknown device; they have no
    // separate path for it.
    return position ? catalogue_.deviceID[*position] : kAudioDeviceUnknown;
}

void InputGain::SetInputGainSliderVisibility()
{
    // Channel 1 alone decides whether the slider is enabled.
    if (services_.HasInputVolume(SelectedDevice(), kFirstChannel)) {
        sonarith::Log("AudioObjectHasProperty YES making slider visible");
        controls_.setGainSliderEnabled(true);
    } else {
        sonarith::Log("AudioObjectHasProperty NO making slider invisible");
        controls_.setGainSliderEnabled(false);
    }
}

void InputGain::SetInputGain(float gain)
{
    const AudioDeviceID device = SelectedDevice();
    sonarith::Log(services_.HasInputVolume(device, kFirstChannel) ? "AudioObjectHasProperty YES"
                                                        : "AudioObjectHasProperty NO");
    // Both channels are written whatever the check above found, as it only feeds the log. A
    // failure on the first does not keep the second from being tried.
    for (const std::uint32_t element : {kFirstChannel, kSecondChannel}) {
        const AudioStatus status = services_.SetInputVolume(device, element, gain);
        sonarith::Log("%d AudioObjectSetPropertyData %d", int(device), int(status));
    }
}

void InputGain::setSoundInputVolume(std::string_view senderDescription, double senderValue)
{
    // A slider value of 750 becomes a gain of 0.75.
    SetInputGain(float(senderValue * kGainSliderScale));
    sonarith::Log("soundInputVolume2 %s = %g", controls_.gainSliderDescription().c_str(),
        controls_.gainSliderValue());
    sonarith::Log("sender %.*s = %g", int(senderDescription.size()), senderDescription.data(), senderValue);
}

void InputGain::updateBargraph(const StreamQueue* queue)
{
    // A failed reading leaves the space as it was: zero, and the meter shows no level.
    std::array<AudioLevelMeter, kMeterChannels> levels{};
    // No queue gives the same zero level, so the indicator drops back once the stream is gone.
    if (queue)
        queue->GetCurrentLevelMeter(levels);
    controls_.setLevel(levels[0].peakPower);
    controls_.meterTicked();
}

int InputGain::LoadGainSliderValue(const PreferenceStore& preferences, const StreamProfile& profile)
{
    // A stored 499.9 loads as 499. A profile without a key loads as 0 and saves nothing.
    return profile.gainPreferenceKey ? sonarith::TruncateToInt<int>(preferences.doubleForKey(profile.gainPreferenceKey))
                                     : 0;
}

void InputGain::SaveGainSliderValue(PreferenceStore& preferences, const StreamProfile& profile,
                                    int sliderValue)
{
    if (profile.gainPreferenceKey)
        preferences.setDouble(profile.gainPreferenceKey, double(sliderValue));
}
