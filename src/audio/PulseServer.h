#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "audio/AudioTypes.h"
#include "audio/PulseDirectory.h"

// A connection to the sound server on the client library's threaded main loop. Requests are
// made from one thread (the main thread); Connect may be made from another (a connector's);
// the main loop's thread only runs the library's callbacks. A lost connection is made again
// by the next Connect, so a server that comes back is found again.
//
// The requests about the devices are answered from what the client knows (a PulseDirectory,
// loaded by Connect), a volume is sent without waiting for its answer, and a module's loading
// or unloading waits for its answer only briefly, so that none of them holds the main thread
// on a server that stopped answering (stopped, hung). Such a server is taken as gone: a
// connection attempt gives up after kAnswerTimeout, and while connected the server is asked
// every kHeartbeatInterval to answer within kAnswerTimeout, so that the streams on a server
// that froze fail as those on one that died do. The first Connect after a server was given up
// on fails at once.
class PulseServer {
public:
    static constexpr auto kAnswerTimeout = std::chrono::seconds(3);
    static constexpr auto kHeartbeatInterval = std::chrono::seconds(1);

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
    // Sent without waiting for the server's answer; a refusal is logged when it comes.
    AudioStatus SetSourceVolume(const std::string& name, const pa_cvolume& volume);
    // A module the client asked the server to load: the client's own name for it, as the
    // server's index may come only after the call returns.
    using ModuleHandle = std::uint64_t;
    // Loading and unloading wait for the server's answer at most kModuleAnswerWait (a server
    // that answers takes a few milliseconds); an answer that comes later is acted on then, and
    // a module unloaded before its load was answered is unloaded as soon as it is. A failure
    // the server reports in time is returned; a later one is logged. The modules are
    // forgotten with the connection: a server found again has another set.
    static constexpr auto kModuleAnswerWait = std::chrono::milliseconds(100);
    AudioStatus LoadModule(const char* module, const std::string& arguments, ModuleHandle& handle);
    AudioStatus UnloadModule(ModuleHandle handle, std::chrono::milliseconds answerWait = kModuleAnswerWait);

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

    // A wait for the server that ends at a deadline, with the lock held: its timer runs on
    // the main loop's thread and signals the main loop when it passes.
    class Deadline {
    public:
        Deadline(PulseServer& server, std::chrono::microseconds duration);
        ~Deadline();
        Deadline(const Deadline&) = delete;
        Deadline& operator=(const Deadline&) = delete;

        bool passed() const { return passed_; }

    private:
        static void Passed(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time, void* userdata);

        pa_threaded_mainloop* mainloop_;
        pa_time_event* timer_ = nullptr;
        bool passed_ = false;
    };

    // With the lock held.
    pa_threaded_mainloop* Mainloop() { return mainloop_; }
    pa_context* Context() { return context_; }
    // Connected, and what the server has is known.
    bool ContextReady() const;
    // Why there is no connection: kAudioServerNotAnswering while the server was last given up
    // on for not answering, else kAudioServerNotRunning. Any thread, lock or not.
    AudioStatus LossStatus() const;
    // The status for the context's last error, logged with what was being done.
    AudioStatus Failure(const char* request);

private:
    static void HeartbeatDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                             void* userdata);
    // With the lock held, on either thread.
    void Beat();
    void StopHeartbeat();
    void DropContext();
    // Takes a server that did not answer while doing what as gone.
    void GiveUp(const char* doing);

    struct ModuleRequest {
        PulseServer* server = nullptr;
        ModuleHandle handle = 0;
        pa_operation* loading = nullptr; // until the server answered the load
        std::uint32_t index = PA_INVALID_INDEX;
        bool awaited = false; // its loader waits for the answer
        bool unloadWanted = false;
    };
    static void ModuleLoaded(pa_context* context, std::uint32_t index, void* userdata);
    // Sends the unloading of an answered module and forgets it; the operation, or null.
    pa_operation* SendUnload(std::map<ModuleHandle, ModuleRequest>::iterator module);
    // Waits until done() or for at most wait, with the lock held; false when the wait ended first.
    template <typename Done>
    bool WaitBriefly(std::chrono::microseconds wait, Done done);

    const std::string address_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* heartbeat_ = nullptr;
    pa_operation* ping_ = nullptr;
    pa_usec_t pingSent_ = 0;
    PulseDirectory directory_;
    std::map<ModuleHandle, ModuleRequest> modules_; // stable: the library's callbacks hold them
    ModuleHandle nextModule_ = 1;
    bool gaveUp_ = false;
    // The server did not answer the heartbeat or the last attempt. It outlives gaveUp_, which
    // the connector's next attempt takes: a frozen server stays frozen, not gone, until an
    // attempt connects or finds the socket closed.
    std::atomic<bool> unanswered_{false};
    bool abandoned_ = false;
};
