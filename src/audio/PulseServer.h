#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "audio/AudioTypes.h"

// One sink or source of the sound server.
struct PulseDevice {
    bool sink = false;
    std::string name;        // persistent, unique across sinks and sources
    std::string description; // empty when the server has none
    std::uint32_t channels = 0;
};

// A connection to the sound server on the client library's threaded main loop. Requests are
// made from one thread (the main thread) and wait for the server's answer; Connect may be
// made from another (a connector's); the main loop's thread only runs the library's
// callbacks. A lost connection is made again by the next Connect, so a server that comes back
// is found again.
//
// A server that stops answering (stopped, hung) is taken as gone: a connection attempt or a
// request gives up after kAnswerTimeout, and while connected the server is asked every
// kHeartbeatInterval to answer within kAnswerTimeout, so that the streams on a server that
// froze fail as those on one that died do. For kNoAnswerHoldOff after a server did not
// answer, Connect fails at once instead of waiting again.
class PulseServer {
public:
    static constexpr auto kAnswerTimeout = std::chrono::seconds(3);
    static constexpr auto kHeartbeatInterval = std::chrono::seconds(1);
    static constexpr auto kNoAnswerHoldOff = std::chrono::seconds(10);

    // address as the client library takes it ("unix:/run/…/native"); empty for its default
    // (PULSE_SERVER, then the user's session server).
    explicit PulseServer(std::string address);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Connects unless connected. 0, or kAudioServerNotRunning with the reason in error.
    AudioStatus Connect(std::string* error = nullptr);
    bool Connected();
    // Ends a connection attempt under way and fails every later one: its owner is going away.
    void Abandon();

    AudioStatus ListDevices(std::vector<PulseDevice>& devices);
    AudioStatus FindDevice(bool sink, const std::string& name, PulseDevice& device);
    AudioStatus DefaultDeviceName(bool sink, std::string& name);
    AudioStatus GetSourceVolume(const std::string& name, pa_cvolume& volume);
    AudioStatus SetSourceVolume(const std::string& name, const pa_cvolume& volume);
    AudioStatus LoadModule(const char* module, const std::string& arguments, std::uint32_t& index);
    AudioStatus UnloadModule(std::uint32_t index);

    // Holds the main loop's lock, as every call into the library from outside its thread must.
    class Lock {
    public:
        explicit Lock(PulseServer& server);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    // With the lock held.
    pa_threaded_mainloop* Mainloop() { return mainloop_; }
    pa_context* Context() { return context_; }
    bool ContextReady() const;
    // The status for the context's last error, logged with what was being done.
    AudioStatus Failure(const char* request);
    // Waits for a request to finish, at most kAnswerTimeout; with the lock held.
    AudioStatus Await(pa_operation* operation, const char* request);

private:
    static void HeartbeatDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                             void* userdata);
    // With the lock held, on either thread.
    void Beat();
    void StopHeartbeat();
    void DropContext();
    // Takes a server that did not answer while doing what as gone.
    void GiveUp(const char* doing);

    const std::string address_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* heartbeat_ = nullptr;
    pa_operation* ping_ = nullptr;
    pa_usec_t pingSent_ = 0;
    std::optional<std::chrono::steady_clock::time_point> noAnswerAt_;
    bool abandoned_ = false;
};
