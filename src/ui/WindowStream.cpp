#include "ui/WindowStream.h"

#include <QComboBox>

#include "audio/AudioStream.h"
#include "audio/InputGain.h"
#include "audio/StreamProfile.h"
#include "ui/Preferences.h"

WindowStream::WindowStream(const StreamProfile& profile, const WindowServices& services, QComboBox& popup,
                           const QString& popupKey, AudioQueueCallback callback, void* context,
                           InputGainControls* gainControls)
    : profile_(profile),
      audio_(services.audio),
      preferences_(services.preferences),
      popup_(popup),
      popupKey_(popupKey),
      devicePopup_(popup)
{
    if (gainControls)
        gain_ = std::make_unique<InputGain>(audio_, catalogue_, devicePopup_, *gainControls);
    stream_ = std::make_unique<AudioStream>(profile_, audio_, services.runLoop, catalogue_, devicePopup_, callback,
                                            context, gain_.get());
}

WindowStream::~WindowStream() = default;

void WindowStream::GetSoundDevices()
{
    ::GetSoundDevices(audio_, profile_, catalogue_);
}

void WindowStream::SetSoundDevices()
{
    ::SetSoundDevices(catalogue_, profile_, devicePopup_);
}

void WindowStream::SelectStoredDevice()
{
    const long long stored = preferences_.integerForKey(popupKey_);
    popup_.setCurrentIndex(stored >= 0 && stored < popup_.count() ? int(stored) : 0);
}

void WindowStream::ListDevices()
{
    GetSoundDevices();
    SetSoundDevices();
    SelectStoredDevice();
}

void WindowStream::startSound()
{
    stream_->startSound();
}

void WindowStream::stopSound()
{
    stream_->stopSound();
}

void WindowStream::doInputDevice()
{
    stopSound();
    startSound();
}

void WindowStream::SaveSelectedDevice()
{
    preferences_.setInteger(popupKey_, popup_.currentIndex());
}
