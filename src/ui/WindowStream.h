#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/AudioStream.h"
#include "audio/DeviceList.h"
#include "audio/RunLoop.h"
#include "ui/WindowServices.h"

class InputGain;
class InputGainControls;
class QComboBox;
struct StreamProfile;

// Which lines a window's stream adds to the log: at each start, and while listing devices.
struct WindowStreamLines {
    StreamStartLines start;
    DeviceListTrace listing = DeviceListTrace::kPlain;
};

// One window's stream with what it takes: the window's own list of the devices of the
// stream's side, its device popup filled from it (item k is device k of the list) and
// selected under the popup's key, and the stream, started on the selected device and started
// again when the user picks another. An input stream also carries the window's input gain
// and, when its profile meters, the 0.05-second meter timer that drives the gain controls'
// level indicator. Main thread only.
//
// The stream never waits on the sound server. Until the server's first answer the devices
// are not listed and the stream does not start (the window is told it waits); both happen
// when the answer comes. When the
// stream's device goes (the server died or froze, the device vanished), the window is told,
// and as soon as the device is listed again the list and popup are built anew and the
// stream starts again on that device, found by its unique identifier.
class WindowStream {
public:
    // Tells the window about its devices: waited for, gone, back; an empty text ends the
    // notice.
    using Notice = std::function<void(const QString& text)>;

    // How often the stream looks whether its device still delivers (and, once it is gone,
    // whether it is listed again) and shows its input volume on the gain slider; how long the
    // notice that it is back stays.
    static constexpr double kDeviceCheckSeconds = 0.5;
    static constexpr auto kBackNoticeDuration = std::chrono::seconds(5);
    static constexpr double kMeterIntervalSeconds = 0.05;

    // gainControls: the window's gain slider and level indicator (input streams), or none;
    // with them, the gain is applied at every start.
    WindowStream(const StreamProfile& profile, const WindowStreamLines& lines, const WindowServices& services,
                 QComboBox& popup, const QString& popupKey, AudioQueueCallback callback, void* context,
                 Notice notice, InputGainControls* gainControls = nullptr);
    ~WindowStream();
    WindowStream(const WindowStream&) = delete;
    WindowStream& operator=(const WindowStream&) = delete;

    // GetSoundDevices and SetSoundDevices: the devices are listed and the popup filled.
    void GetSoundDevices();
    void SetSoundDevices();
    // Selects the popup position stored under the popup's key; one that names no item (a run
    // that saw more devices) selects the first device.
    void SelectStoredDevice();
    // The three steps above, in that order. Asked before the services know their devices,
    // they are made when they do, and so is a startSound asked meanwhile.
    void ListDevices();

    void startSound();
    void stopSound();
    // The popup's action: the stream starts again on the chosen device.
    void doInputDevice();

    // Writes the popup's position under its key (the store is saved by the window); a popup
    // that was never filled leaves the stored position as it is.
    void SaveSelectedDevice();

    // The device the popup selects; with no item selected, the first listed; none when the
    // popup lists none.
    const DeviceInfo* SelectedDevice() const;
    AudioStream& stream() { return *stream_; }
    InputGain* inputGain() { return gain_.get(); }

private:
    struct LostDevice {
        std::string uid;
        QString name;
    };

    // The watch of the services' devices and the check timer.
    void DevicesChanged();
    void CheckDevice();
    // Notices that the running stream's device stopped delivering, or that a start could not
    // bind the stream to the device its popup selects (its server is gone): that device is
    // then waited for as a lost one.
    void NoticeLoss();
    void NoticeUnbound();
    // With the device list changed: a lost device listed again is bound again; a running
    // stream keeps its device and gets the new list in its popup; a stream that could not
    // start at all starts on the stored choice.
    void Rebind();
    // The device of a stream that started, or none.
    std::optional<std::string> BoundDevice() const;
    QString DeviceName(const std::string& uid) const;
    void ShowNotice(const QString& text);
    // The listing and the popup's filling.
    void ListSide();
    void FillPopup();
    std::vector<DeviceUID> ListedUIDs() const;

    const StreamProfile& profile_;
    const DeviceListTrace listing_;
    AudioServices& audio_;
    Preferences& preferences_;
    RunLoop& runLoop_;
    QComboBox& popup_;
    const QString popupKey_;
    const Notice notice_;
    std::vector<DeviceInfo> devices_;
    bool listWaiting_ = false;  // the devices are listed once the services know them
    bool startWaiting_ = false; // and the stream started after them
    std::optional<LostDevice> lost_;
    std::optional<std::chrono::steady_clock::time_point> backNoticeEnds_;
    DeviceWatchID watch_ = 0;
    RunLoop::TimerID checkTimer_ = 0;
    RunLoop::TimerID meterTimer_ = 0;
    std::unique_ptr<InputGain> gain_;
    std::unique_ptr<AudioStream> stream_; // declared last: stops first
};
