#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

// One sink or source of the sound server.
struct PulseDevice {
    bool sink = false;
    std::string name;        // persistent, unique across sinks and sources
    std::string description; // empty when the server has none
    std::uint32_t channels = 0;
};

// What the client knows of the sound server's devices: its sinks and sources (a source's
// volume with it) and its default sink and source. Loaded once a connection is made, then
// kept up to date from the server's events by the library's callbacks on the main loop's
// thread, so that a question about the devices is answered at once, never waiting on a
// server that may have stopped answering. Every call with the main loop's lock held.
class PulseDirectory {
public:
    PulseDirectory() = default;
    PulseDirectory(const PulseDirectory&) = delete;
    PulseDirectory& operator=(const PulseDirectory&) = delete;

    // Forgets what it knew, subscribes to the context's events and asks for every device
    // and the defaults; the main loop is signalled as the answers come.
    void Load(pa_context* context, pa_threaded_mainloop* mainloop);
    // Forgets what it knew and the context it was loaded from.
    void Clear();
    bool Asked() const { return context_ != nullptr; }
    bool Loaded() const { return loaded_; }
    bool LoadFailed() const { return failed_; }

    // The sinks, then the sources, each in the server's order.
    std::vector<PulseDevice> Devices() const;
    const PulseDevice* Find(bool sink, const std::string& name) const;
    const std::string& DefaultName(bool sink) const { return sink ? defaultSink_ : defaultSource_; }
    const pa_cvolume* SourceVolume(const std::string& name) const;
    // Sends a source's volume without waiting for the answer, and knows it from then on:
    // answers the server gave before it took the volume do not overwrite it, and a refusal
    // is logged and brings the server's own volumes back. False when it could not be sent.
    bool SendSourceVolume(const std::string& name, const pa_cvolume& volume);

private:
    struct Entry {
        PulseDevice device;
        pa_cvolume volume{}; // a source's
    };
    using Entries = std::map<std::uint32_t, Entry>;

    template <typename Info, bool kLoading>
    static void DeviceListed(pa_context* context, const Info* info, int eol, void* userdata);
    template <bool kLoading>
    static void ServerRead(pa_context* context, const pa_server_info* info, void* userdata);
    static void EventCame(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index,
                          void* userdata);
    static void VolumeAnswered(pa_context* context, int success, void* userdata);

    void Keep(const pa_sink_info& info);
    void Keep(const pa_source_info& info);
    void Keep(const pa_server_info& info);
    void Answered(bool ok);
    void AskForSources();
    // The entry of that name, const as the entries are.
    template <typename Map>
    static auto Named(Map& entries, const std::string& name) -> decltype(&entries.begin()->second);

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    // Keyed by the server's index, which it never gives out twice: the server's order.
    Entries sinks_;
    Entries sources_;
    std::string defaultSink_;
    std::string defaultSource_;
    int answersAwaited_ = 0;
    int volumesInFlight_ = 0;
    bool loaded_ = false;
    bool failed_ = false;
};

// Logs that a request failed, with the context's last error, and returns that error.
int LogFailure(pa_context* context, const char* request);
