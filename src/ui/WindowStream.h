#pragma once

#include <QString>

#include <memory>

#include "audio/AudioDeviceCatalogue.h"
#include "audio/AudioServices.h"
#include "ui/ComboDevicePopup.h"
#include "ui/WindowServices.h"

class AudioStream;
class InputGain;
class InputGainControls;
class QComboBox;
struct StreamProfile;

// One window's stream with what it takes: the window's own catalogue of the devices of the
// stream's side, its device popup filled from it and selected under the popup's key, and the
// stream, started on the selected device and started again when the user picks another. An
// input stream also carries the window's input gain and, when its profile meters, the
// 0.05-second meter timer that drives the gain controls' level indicator. Main thread only.
class WindowStream {
public:
    // gainControls: the window's gain slider and level indicator (input streams), or none.
    WindowStream(const StreamProfile& profile, const WindowServices& services, QComboBox& popup,
                 const QString& popupKey, AudioQueueCallback callback, void* context,
                 InputGainControls* gainControls = nullptr);
    ~WindowStream();
    WindowStream(const WindowStream&) = delete;
    WindowStream& operator=(const WindowStream&) = delete;

    // GetSoundDevices and SetSoundDevices: the catalogue is built and the popup filled.
    void GetSoundDevices();
    void SetSoundDevices();
    // Selects the popup position stored under the popup's key; one that names no item (a run
    // that saw more devices) selects the first device.
    void SelectStoredDevice();
    // The three steps above, in that order.
    void ListDevices();

    void startSound();
    void stopSound();
    // The popup's action: the stream starts again on the chosen device.
    void doInputDevice();

    // Writes the popup's position under its key (the store is saved by the window).
    void SaveSelectedDevice();

    const AudioDeviceCatalogue& catalogue() const { return catalogue_; }
    AudioStream& stream() { return *stream_; }
    InputGain* inputGain() { return gain_.get(); }

private:
    const StreamProfile& profile_;
    AudioServices& audio_;
    Preferences& preferences_;
    QComboBox& popup_;
    const QString popupKey_;
    AudioDeviceCatalogue catalogue_;
    ComboDevicePopup devicePopup_;
    std::unique_ptr<InputGain> gain_;
    std::unique_ptr<AudioStream> stream_; // declared last: stops first
};
