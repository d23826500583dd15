/*
 * Keeps one audio stream running on the device a popup selects. Listing the devices fills the
 * popup and picks the stored item, and starting takes the device from there; while the server has
 * not answered, both requests are remembered and carried out from the device watch. Afterwards
 * that watch and a periodic check look for a lost device and, once it is listed again, rebuild the
 * popup and restart the stream. The list and the popup must change together, since an item's
 * position is its index in the list.
 */
#include "ui/WindowStream.h"

#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

#include "audio/AudioStatusCodes.h"
#include "audio/StreamProfile.h"
#include "ui/InputGain.h"
#include "ui/Preferences.h"

namespace {

QString Translated(const char* text)
{
    return QCoreApplication::translate("WindowStream", text);
}

QString LostText(AudioSide side, const QString& name, AudioStatus fault)
{
    // One arg call fills both places in a single pass, so a device name containing %2 stays as it
    // is.
    return (side == AudioSide::Output
                ? Translated("The output device “%1” is gone: %2. Sonarith plays on it again as soon as it is back.")
                : Translated("The input device “%1” is gone: %2. Sonarith listens to it again as soon as it is back."))
        .arg(name, QString::fromUtf8(StreamFaultText(fault)));
}

QString BackText(AudioSide side, const QString& name)
{
    return (side == AudioSide::Output ? Translated("The output device “%1” is back.")
                                      : Translated("The input device “%1” is back."))
        .arg(name);
}

} // namespace

WindowStream::WindowStream(const StreamProfile& profile, const WindowStreamLines& lines,
                           const WindowServices& services, QComboBox& popup, const QString& popupKey,
                           AudioQueueCallback callback, void* context, Notice notice,
                           InputGainControls* gainControls)
    : profile_(profile),
      listing_(lines.listing),
      audio_(services.audio),
      preferences_(services.preferences),
      runLoop_(services.runLoop),
      popup_(popup),
      popupKey_(popupKey),
      notice_(std::move(notice))
{
    if (gainControls) {
        gain_ = std::make_unique<InputGain>(
            audio_,
            [this] {
                // Asked at each call, so the gain follows the popup's present choice.
                const DeviceInfo* device = SelectedDevice();
                return device ? device->deviceID : kAudioDeviceUnknown;
            },
            *gainControls);
    }
    stream_ = std::make_unique<AudioStream>(profile_, audio_, runLoop_, callback, context, lines.start);
    // The watch and the check timer come after the stream because their callbacks use it.
    watch_ = audio_.WatchDevices(runLoop_, [this] { DevicesChanged(); });
    checkTimer_ = runLoop_.StartTimer(kDeviceCheckSeconds, [this] { CheckDevice(); });
}

WindowStream::~WindowStream()
{
    // The callbacks capture this, so the timers and the watch end before the members they use are
    // destroyed.
    if (meterTimer_ != 0)
        runLoop_.StopTimer(meterTimer_);
    runLoop_.StopTimer(checkTimer_);
    audio_.UnwatchDevices(watch_);
}

void WindowStream::GetSoundDevices()
{
    if (!audio_.DevicesKnown()) {
        listWaiting_ = true;
        ShowNotice(Translated("Waiting for the sound server to answer…"));
        return;
    }
    ListSide();
}

void WindowStream::SetSoundDevices()
{
    if (!listWaiting_)
        FillPopup();
}

void WindowStream::ListSide()
{
    devices_ = DevicesOnSide(::ListDevices(audio_, listing_), profile_.side);
}

void WindowStream::FillPopup()
{
    popup_.clear();
    for (const DeviceInfo& device : devices_)
        popup_.addItem(QString::fromStdString(device.name));
}

const DeviceInfo* WindowStream::SelectedDevice() const
{
    if (devices_.empty())
        return nullptr;
    const int item = popup_.currentIndex();
    // With three devices, item 2 gives the third, while -1 (nothing selected) or 3 gives the
    // first.
    return &devices_[item >= 0 && std::size_t(item) < devices_.size() ? std::size_t(item) : 0];
}

std::vector<DeviceUID> WindowStream::ListedUIDs() const
{
    std::vector<DeviceUID> uids;
    for (const DeviceInfo& device : devices_)
        uids.push_back(device.uid);
    return uids;
}

void WindowStream::SelectStoredDevice()
{
    if (listWaiting_)
        return;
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
    if (listWaiting_) {
        startWaiting_ = true;
        return;
    }
    stream_->startSound(SelectedDevice());
    if (gain_ && profile_.measuresLevel) {
        // stopSound leaves the meter timer running, so a restart replaces it; otherwise two timers
        // would drive the indicator.
        if (meterTimer_ != 0)
            runLoop_.StopTimer(meterTimer_);
        meterTimer_ = runLoop_.StartTimer(kMeterIntervalSeconds, [this] { gain_->updateBargraph(stream_->queue()); });
    }
    if (gain_)
        gain_->ApplyAtStart();
    NoticeUnbound();
}

void WindowStream::stopSound()
{
    startWaiting_ = false;
    stream_->stopSound();
}

void WindowStream::doInputDevice()
{
    // The user's choice replaces a device that was waited for.
    if (lost_) {
        lost_.reset();
        ShowNotice({});
    }
    // stopSound also drops a start that was waiting; startSound asks for it again if the list is
    // still awaited.
    stopSound();
    startSound();
}

void WindowStream::SaveSelectedDevice()
{
    if (!listWaiting_)
        preferences_.setInteger(popupKey_, popup_.currentIndex());
}

void WindowStream::DevicesChanged()
{
    if (listWaiting_) {
        if (!audio_.DevicesKnown())
            return;
        // Cleared before listing, because filling the popup and selecting the stored item do
        // nothing while it is set.
        listWaiting_ = false;
        ShowNotice({});
        ListDevices();
        if (std::exchange(startWaiting_, false))
            startSound();
        return;
    }
    // The loss is noted first, so that Rebind waits for the lost device, and while the old list
    // can still give its name.
    NoticeLoss();
    Rebind();
}

void WindowStream::CheckDevice()
{
    if (backNoticeEnds_ && std::chrono::steady_clock::now() >= *backNoticeEnds_)
        ShowNotice({});
    NoticeLoss();
    if (lost_)
        Rebind();
    // Another window or program may have moved the device's volume.
    if (gain_)
        gain_->ShowDeviceVolume();
}

void WindowStream::NoticeLoss()
{
    const StreamQueue* queue = stream_->queue();
    const AudioStatus fault = queue ? queue->DeviceFault() : kAudioNoError;
    if (lost_ || fault == kAudioNoError)
        return;
    std::string uid;
    queue->GetCurrentDevice(uid);
    lost_ = LostDevice{uid, DeviceName(uid)};
    ShowNotice(LostText(profile_.side, lost_->name, fault));
}

void WindowStream::NoticeUnbound()
{
    const DeviceInfo* device = SelectedDevice();
    if (lost_ || !device || !device->uid || !stream_->queue())
        return;
    const std::string& uid = *device->uid;
    // A start that failed has no bound device, and an empty optional is unequal to a uid, so it
    // counts as unbound too.
    if (BoundDevice() == uid)
        return;
    lost_ = LostDevice{uid, DeviceName(uid)};
    ShowNotice(LostText(profile_.side, lost_->name, stream_->bindStatus()));
}

void WindowStream::Rebind()
{
    if (!audio_.DevicesKnown())
        return;
    const std::vector<DeviceUID> listed = ListedDeviceUIDs(audio_, profile_.side);
    // A lost device takes precedence over the bound one; with neither, the stored choice decides.
    const std::optional<std::string> uid = lost_ ? std::optional(lost_->uid) : BoundDevice();
    // A lost device that is not back yet is waited for; a list that did not change leaves
    // the popup alone.
    if (uid && std::find(listed.begin(), listed.end(), uid) == listed.end())
        return;
    if (!lost_ && listed == ListedUIDs())
        return;
    ListSide();
    FillPopup();
    // Refilling cleared the selection, so the device is looked up again in the new list: one that
    // moved from item 0 to item 1 is selected at 1.
    const std::optional<std::size_t> item = uid ? FindDevice(devices_, *uid) : std::nullopt;
    if (item)
        popup_.setCurrentIndex(int(*item));
    else
        SelectStoredDevice();
    // The stream is already on this device, so just the popup needed the new list.
    if (uid && !lost_)
        return;
    if (stream_->queue())
        stream_->stopSound();
    startSound();
    // A device that is still unbound stays in lost_, and CheckDevice tries again about half a
    // second later.
    if (!lost_ || BoundDevice() != lost_->uid)
        return;
    ShowNotice(BackText(profile_.side, lost_->name));
    // Set after ShowNotice, which clears it.
    backNoticeEnds_ = std::chrono::steady_clock::now() + kBackNoticeDuration;
    lost_.reset();
}

std::optional<std::string> WindowStream::BoundDevice() const
{
    std::string uid;
    const StreamQueue* queue = stream_->queue();
    if (!queue || stream_->startStatus() != kAudioNoError || queue->GetCurrentDevice(uid) != kAudioNoError)
        return std::nullopt;
    return uid;
}

QString WindowStream::DeviceName(const std::string& uid) const
{
    const std::optional<std::size_t> item = FindDevice(devices_, uid);
    return item ? popup_.itemText(int(*item)) : QString::fromStdString(uid);
}

void WindowStream::ShowNotice(const QString& text)
{
    backNoticeEnds_.reset();
    if (notice_)
        notice_(text);
}
