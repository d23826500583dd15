/*
 * Keeps a local copy of the sound server's sinks, sources and default names, so that lookups read
 * maps and never wait. Load subscribes to events and sends three queries on one context; the
 * library's callbacks file the answers through the Keep overloads, and Answered counts them until
 * the copy is complete. From then on events refresh or erase single entries. The callbacks compare
 * their context with the loaded one, so an answer for a context since cleared is dropped. A volume
 * sent from here takes precedence over the server's reports while its answer is outstanding.
 */
#include "audio/PulseDirectory.h"

#include "base/Log.h"

namespace {

constexpr auto kWatched =
    pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
// What the initial load asks for: the sinks, the sources, the server's defaults.
constexpr int kLoadAnswers = 3;

// The answer comes to the callback; the operation itself is not kept.
bool Sent(pa_operation* operation)
{
    if (!operation)
        return false;
    // The library holds its own reference while the request is pending, so releasing this one does
    // not cancel it.
    pa_operation_unref(operation);
    return true;
}

std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

int LogFailure(pa_context* context, const char* request)
{
    const int error = pa_context_errno(context);
    sonarith::LogWarning("Sound server: %s failed: %s", request, pa_strerror(error));
    return error;
}

void PulseDirectory::Load(pa_context* context, pa_threaded_mainloop* mainloop)
{
    Clear();
    context_ = context;
    mainloop_ = mainloop;
    pa_context_set_subscribe_callback(context, EventCame, this);
    // Subscribed before asking: whatever changes after an answer is heard of.
    const bool sent = Sent(pa_context_subscribe(context, kWatched, nullptr, nullptr)) &&
                      Sent(pa_context_get_sink_info_list(context, DeviceListed<pa_sink_info, true>, this)) &&
                      Sent(pa_context_get_source_info_list(context, DeviceListed<pa_source_info, true>, this)) &&
                      Sent(pa_context_get_server_info(context, ServerRead<true>, this));
    // Set after the requests, yet before any answer: the callbacks need the main loop's lock,
    // which the caller holds. The subscription passes no callback and is not counted.
    answersAwaited_ = kLoadAnswers;
    failed_ = !sent;
}

void PulseDirectory::Clear()
{
    // Must run while the context is still alive, so the owner clears the directory before it
    // releases the context.
    if (context_)
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    context_ = nullptr;
    sinks_.clear();
    sources_.clear();
    defaultSink_.clear();
    defaultSource_.clear();
    answersAwaited_ = 0;
    volumesInFlight_ = 0;
    loaded_ = false;
    failed_ = false;
}

// Called once per device with eol 0, then once without a device: eol is positive at the end of the
// list and negative on an error. Only that last call of a loading query counts as its answer.
template <typename Info, bool kLoading>
void PulseDirectory::DeviceListed(pa_context* context, const Info* info, int eol, void* userdata)
{
    auto& directory = *static_cast<PulseDirectory*>(userdata);
    if (context != directory.context_)
        return;
    if (info)
        directory.Keep(*info);
    // A device asked for after an event may be gone again: its answer is an error.
    if (kLoading && eol != 0)
        directory.Answered(eol > 0);
}

template <bool kLoading>
void PulseDirectory::ServerRead(pa_context* context, const pa_server_info* info, void* userdata)
{
    auto& directory = *static_cast<PulseDirectory*>(userdata);
    if (context != directory.context_)
        return;
    if (info)
        directory.Keep(*info);
    if (kLoading)
        directory.Answered(info != nullptr);
}

void PulseDirectory::EventCame(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index,
                               void* userdata)
{
    auto& directory = *static_cast<PulseDirectory*>(userdata);
    if (context != directory.context_)
        return;
    const bool removed = (event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    switch (event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (removed)
            directory.sinks_.erase(index);
        else
            Sent(pa_context_get_sink_info_by_index(context, index, DeviceListed<pa_sink_info, false>, userdata));
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        if (removed)
            directory.sources_.erase(index);
        else
            Sent(pa_context_get_source_info_by_index(context, index, DeviceListed<pa_source_info, false>, userdata));
        break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        Sent(pa_context_get_server_info(context, ServerRead<false>, userdata));
        break;
    default:
        break;
    }
}

void PulseDirectory::Keep(const pa_sink_info& info)
{
    sinks_[info.index].device = {true, Text(info.name), Text(info.description), info.sample_spec.channels};
}

void PulseDirectory::Keep(const pa_source_info& info)
{
    const auto [entry, added] = sources_.try_emplace(info.index);
    entry->second.device = {false, Text(info.name), Text(info.description), info.sample_spec.channels};
    // While a sent volume is unanswered, a report may predate it, so the known volume stays. A
    // source seen for the first time has no volume to protect and takes the reported one.
    if (added || volumesInFlight_ == 0)
        entry->second.volume = info.volume;
}

void PulseDirectory::Keep(const pa_server_info& info)
{
    defaultSink_ = Text(info.default_sink_name);
    defaultSource_ = Text(info.default_source_name);
}

void PulseDirectory::Answered(bool ok)
{
    failed_ = failed_ || !ok;
    // The count goes 3, 2, 1, 0, and only the last answer can complete the load. One failure
    // sticks in failed_, so later good answers cannot hide it.
    loaded_ = --answersAwaited_ == 0 && !failed_;
    pa_threaded_mainloop_signal(mainloop_, 0);
}

std::vector<PulseDevice> PulseDirectory::Devices() const
{
    std::vector<PulseDevice> devices;
    devices.reserve(sinks_.size() + sources_.size());
    for (const Entries* entries : {&sinks_, &sources_}) {
        for (const auto& [index, entry] : *entries)
            devices.push_back(entry.device);
    }
    return devices;
}

// A linear search, since the maps are keyed by the server's index and not by name.
template <typename Map>
auto PulseDirectory::Named(Map& entries, const std::string& name) -> decltype(&entries.begin()->second)
{
    for (auto& [index, entry] : entries) {
        if (entry.device.name == name)
            return &entry;
    }
    return nullptr;
}

// The pointer leads into the map: use it only under the lock, and copy the device before releasing
// it, as a removal event erases the entry.
const PulseDevice* PulseDirectory::Find(bool sink, const std::string& name) const
{
    const Entry* entry = Named(sink ? sinks_ : sources_, name);
    return entry ? &entry->device : nullptr;
}

const pa_cvolume* PulseDirectory::SourceVolume(const std::string& name) const
{
    const Entry* entry = Named(sources_, name);
    return entry ? &entry->volume : nullptr;
}

bool PulseDirectory::SendSourceVolume(const std::string& name, const pa_cvolume& volume)
{
    if (!Sent(pa_context_set_source_volume_by_name(context_, name.c_str(), &volume, VolumeAnswered, this)))
        return false;
    // Recorded at once, so a read straight after the call already returns the new volume.
    if (Entry* source = Named(sources_, name))
        source->volume = volume;
    ++volumesInFlight_;
    return true;
}

void PulseDirectory::VolumeAnswered(pa_context* context, int success, void* userdata)
{
    auto& directory = *static_cast<PulseDirectory*>(userdata);
    if (context != directory.context_)
        return;
    // Lowered before the sources are asked for again: with one volume in flight the count drops
    // from 1 to 0, and Keep then accepts the server's volumes.
    --directory.volumesInFlight_;
    if (success)
        return;
    LogFailure(context, "setting a source's volume");
    directory.AskForSources();
}

void PulseDirectory::AskForSources()
{
    Sent(pa_context_get_source_info_list(context_, DeviceListed<pa_source_info, false>, this));
}
