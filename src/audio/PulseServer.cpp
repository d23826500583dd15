/*
 * Owns the client's connection to a PulseAudio server and turns the library's asynchronous
 * requests into calls that return a status. Connect opens a context, loads the device directory
 * and starts the heartbeat; device queries are then answered from the directory, and only while
 * ContextReady holds. Requests run under the main loop's lock. A wait releases that lock until a
 * callback signals, then checks its condition again, because a signal says only that something
 * changed. DropContext ends a connection together with its timers, directory and modules, while
 * Beat and GiveUp detect a server that has gone silent.
 */
#include "audio/PulseServer.h"

#include <utility>

#include <pulse/rtclock.h>

#include "base/Log.h"
#include "audio/AudioStatusCodes.h"

namespace {

constexpr const char* kClientName = "Sonarith";
constexpr const char* kAbandoned = "the connection was abandoned";

pa_usec_t Microseconds(std::chrono::microseconds duration)
{
    return pa_usec_t(duration.count());
}

const long kAnswerSeconds = long(std::chrono::seconds(PulseServer::kAnswerTimeout).count());

void Signal(pa_threaded_mainloop* mainloop)
{
    pa_threaded_mainloop_signal(mainloop, 0);
}

void ContextStateChanged(pa_context*, void* userdata)
{
    Signal(static_cast<pa_threaded_mainloop*>(userdata));
}

void OperationStateChanged(pa_operation*, void* userdata)
{
    Signal(static_cast<pa_threaded_mainloop*>(userdata));
}

// Runs even when UnloadModule has stopped waiting, so a refusal is found in the log and not in a
// returned status.
void ModuleUnloaded(pa_context* context, int success, void*)
{
    if (!success)
        LogFailure(context, "unloading a module");
}

} // namespace

PulseServer::PulseServer(std::string address) : address_(std::move(address))
{
    mainloop_ = pa_threaded_mainloop_new();
    // Without a running loop mainloop_ stays null: Connect then fails, Lock does nothing, and no
    // context is ever made, so the other calls see no connection.
    if (mainloop_ && pa_threaded_mainloop_start(mainloop_) < 0) {
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
}

PulseServer::~PulseServer()
{
    if (!mainloop_)
        return;
    pa_threaded_mainloop_lock(mainloop_);
    DropContext();
    // Released before stopping: the stop waits for the loop's thread to end, and that thread may
    // need the lock to get there.
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

// Needs a live context_ and the lock. The timer keeps this object's address, so the object must
// stay in place until its destructor frees the timer.
PulseServer::Deadline::Deadline(PulseServer& server, std::chrono::microseconds duration)
    : mainloop_(server.mainloop_)
{
    timer_ = pa_context_rttime_new(server.context_, pa_rtclock_now() + Microseconds(duration), Passed, this);
}

PulseServer::Deadline::~Deadline()
{
    // Freed through the main loop and not the context, because Connect may drop the context while
    // its deadline still exists.
    if (timer_)
        pa_threaded_mainloop_get_api(mainloop_)->time_free(timer_);
}

void PulseServer::Deadline::Passed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    auto* deadline = static_cast<Deadline*>(userdata);
    deadline->passed_ = true;
    Signal(deadline->mainloop_);
}

PulseServer::Lock::Lock(PulseServer& server) : mainloop_(server.mainloop_)
{
    if (mainloop_)
        pa_threaded_mainloop_lock(mainloop_);
}

PulseServer::Lock::~Lock()
{
    if (mainloop_)
        pa_threaded_mainloop_unlock(mainloop_);
}

// Call with the lock held. A context that is ready but whose directory is still loading does not
// count, so no query is answered from a half-filled list.
bool PulseServer::ContextReady() const
{
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY && directory_.Loaded();
}

AudioStatus PulseServer::LossStatus() const
{
    return unanswered_ ? kAudioServerNotAnswering : kAudioServerNotRunning;
}

bool PulseServer::Connected()
{
    Lock lock(*this);
    return ContextReady();
}

// Call with the lock held; it also works when there is no context. Modules already loaded are only
// forgotten here: no unload is sent for them.
void PulseServer::DropContext()
{
    StopHeartbeat();
    directory_.Clear();
    for (auto& [handle, module] : modules_) {
        if (module.loading) {
            // Cancelled so that ModuleLoaded cannot be called later with the address of an entry
            // that the clear below destroys.
            pa_operation_cancel(module.loading);
            pa_operation_unref(module.loading);
        }
    }
    modules_.clear();
    if (!context_)
        return;
    // Removed first, so that the deliberate disconnect does not signal a state change.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseServer::StopHeartbeat()
{
    if (heartbeat_) {
        pa_threaded_mainloop_get_api(mainloop_)->time_free(heartbeat_);
        heartbeat_ = nullptr;
    }
    if (ping_) {
        pa_operation_cancel(ping_);
        pa_operation_unref(ping_);
        ping_ = nullptr;
    }
}

void PulseServer::GiveUp(const char* doing)
{
    sonarith::Log("Sound server: no answer to %s within %ld s: taken as gone", doing, kAnswerSeconds);
    // Makes the next Connect fail at once instead of waiting out another timeout. The dead context
    // stays in place until a later Connect drops it.
    gaveUp_ = true;
    unanswered_ = true;
    // Disconnecting fails every stream on the server, as the server's death would.
    StopHeartbeat();
    if (context_)
        pa_context_disconnect(context_);
}

void PulseServer::HeartbeatDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    static_cast<PulseServer*>(userdata)->Beat();
}

// Asks the server for its information; a question still unanswered after kAnswerTimeout means
// the server stopped answering.
void PulseServer::Beat()
{
    if (!ContextReady()) {
        StopHeartbeat();
        return;
    }
    const pa_usec_t now = pa_rtclock_now();
    // Any finished state will do, even an error: the question is whether the server answers, not
    // what it says.
    if (ping_ && pa_operation_get_state(ping_) != PA_OPERATION_RUNNING) {
        pa_operation_unref(ping_);
        ping_ = nullptr;
    }
    // An unanswered question younger than the timeout is left running with its original send time,
    // so its age keeps growing from beat to beat until this check trips.
    if (ping_ && now - pingSent_ >= Microseconds(kAnswerTimeout)) {
        GiveUp("a heartbeat");
        return;
    }
    if (!ping_) {
        ping_ = pa_context_get_server_info(context_, [](pa_context*, const pa_server_info*, void*) {}, nullptr);
        pingSent_ = now;
    }
    const pa_usec_t due = now + Microseconds(kHeartbeatInterval);
    // A time event fires once, so each beat sets the same timer again for the next one.
    if (heartbeat_)
        pa_context_rttime_restart(context_, heartbeat_, due);
    else
        heartbeat_ = pa_context_rttime_new(context_, due, HeartbeatDue, this);
}

void PulseServer::Abandon()
{
    if (!mainloop_)
        return;
    Lock lock(*this);
    abandoned_ = true;
    // Wakes a Connect that is waiting, which then sees the flag, drops its context and fails.
    Signal(mainloop_);
}

// Blocks the caller, so it must not run on the main loop's own thread, whose callbacks it waits
// for. A connection that is already up returns at once, even after Abandon.
AudioStatus PulseServer::Connect(std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return kAudioServerNotRunning;
    };
    if (!mainloop_)
        return fail("the client library's main loop did not start");
    Lock lock(*this);
    if (ContextReady())
        return kAudioNoError;
    if (abandoned_)
        return fail(kAbandoned);
    const std::string noAnswer = "the sound server did not answer within " + std::to_string(kAnswerSeconds) + " s";
    // The loss of a server given up on is told at once; the next attempt waits for it again.
    if (std::exchange(gaveUp_, false))
        return fail(noAnswer);
    DropContext();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), kClientName);
    if (!context_)
        return fail("no client context");
    pa_context_set_state_callback(context_, ContextStateChanged, mainloop_);
    // An empty address leaves the choice of server to the library, and the flag keeps it from
    // starting a server of its own.
    if (pa_context_connect(context_, address_.empty() ? nullptr : address_.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0)
        return fail(pa_strerror(pa_context_errno(context_)));
    const Deadline deadline(*this, kAnswerTimeout);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        // The loop wakes many times for one context; Asked keeps the directory from being loaded
        // again on each pass.
        if (state == PA_CONTEXT_READY && !directory_.Asked())
            directory_.Load(context_, mainloop_);
        if (directory_.Loaded()) {
            unanswered_ = false;
            // The first beat sends a question and creates the timer; from then on the heartbeat
            // keeps itself going.
            Beat();
            return kAudioNoError;
        }
        // Checked after Load in the same pass, so a query that could not be sent fails here
        // without a wait.
        if (!PA_CONTEXT_IS_GOOD(state) || directory_.LoadFailed()) {
            unanswered_ = false;
            return fail(pa_strerror(pa_context_errno(context_)));
        }
        if (abandoned_) {
            DropContext();
            return fail(kAbandoned);
        }
        if (deadline.passed()) {
            unanswered_ = true;
            DropContext();
            return fail(noAnswer);
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
}

// Reads the context's last error, so call it before another request can replace that error. A lost
// connection is reported as such, whatever the request was.
AudioStatus PulseServer::Failure(const char* request)
{
    if (!ContextReady())
        return LossStatus();
    return LogFailure(context_, request) == PA_ERR_NOENTITY ? kAudioBadDevice : kAudioServerError;
}

AudioStatus PulseServer::ListDevices(std::vector<PulseDevice>& devices)
{
    devices.clear();
    Lock lock(*this);
    if (!ContextReady())
        return kAudioServerNotRunning;
    devices = directory_.Devices();
    return kAudioNoError;
}

AudioStatus PulseServer::FindDevice(bool sink, const std::string& name, PulseDevice& device)
{
    Lock lock(*this);
    if (!ContextReady())
        return kAudioServerNotRunning;
    const PulseDevice* found = directory_.Find(sink, name);
    if (!found)
        return kAudioBadDevice;
    device = *found;
    return kAudioNoError;
}

AudioStatus PulseServer::DefaultDeviceName(bool sink, std::string& name)
{
    Lock lock(*this);
    if (!ContextReady())
        return kAudioServerNotRunning;
    name = directory_.DefaultName(sink);
    return name.empty() ? kAudioBadDevice : kAudioNoError;
}

AudioStatus PulseServer::GetSourceVolume(const std::string& name, pa_cvolume& volume)
{
    Lock lock(*this);
    if (!ContextReady())
        return kAudioServerNotRunning;
    const pa_cvolume* known = directory_.SourceVolume(name);
    // A volume without channels has no level to return, so it is treated like an unknown source.
    if (!known || known->channels == 0)
        return kAudioBadDevice;
    volume = *known;
    return kAudioNoError;
}

AudioStatus PulseServer::SetSourceVolume(const std::string& name, const pa_cvolume& volume)
{
    Lock lock(*this);
    if (!ContextReady())
        return kAudioServerNotRunning;
    if (!directory_.SourceVolume(name))
        return kAudioBadDevice;
    // Success means that the request was sent. A later refusal is logged by the directory, which
    // then asks for the sources again.
    return directory_.SendSourceVolume(name, volume) ? kAudioNoError : Failure("setting a source's volume");
}

template <typename Done>
bool PulseServer::WaitBriefly(std::chrono::microseconds wait, Done done)
{
    const Deadline deadline(*this, wait);
    while (!done() && ContextReady() && !deadline.passed())
        pa_threaded_mainloop_wait(mainloop_);
    // Asked once more, so an answer that arrives together with the deadline still counts.
    return done();
}

AudioStatus PulseServer::LoadModule(const char* module, const std::string& arguments, ModuleHandle& handle)
{
    Lock lock(*this);
    if (!ContextReady())
        return kAudioServerNotRunning;
    handle = nextModule_++;
    // The entry's address goes to the callback as its userdata. Entries of a std::map do not move
    // when others are added or erased, so it stays valid until this one is erased.
    const auto request = modules_.emplace(handle, ModuleRequest{.server = this, .handle = handle, .awaited = true}).first;
    ModuleRequest& loading = request->second;
    loading.loading = pa_context_load_module(context_, module, arguments.c_str(), ModuleLoaded, &loading);
    if (!loading.loading) {
        modules_.erase(request);
        return Failure("loading a module");
    }
    // Looked up anew after every wait: a connection dropped meanwhile takes the request with it.
    const auto answered = [&] {
        const auto found = modules_.find(handle);
        return found == modules_.end() || !found->second.loading;
    };
    WaitBriefly(kModuleAnswerWait, answered);
    const auto found = modules_.find(handle);
    if (found == modules_.end())
        return kAudioServerNotRunning;
    // From here ModuleLoaded deals with the answer itself. If the wait ran out first, the caller
    // gets success and a usable handle while the load is still pending, and a later failure is
    // only logged.
    found->second.awaited = false;
    if (!found->second.loading && found->second.index == PA_INVALID_INDEX) {
        modules_.erase(found);
        return Failure("loading a module");
    }
    return kAudioNoError;
}

void PulseServer::ModuleLoaded(pa_context* context, std::uint32_t index, void* userdata)
{
    auto& module = *static_cast<ModuleRequest*>(userdata);
    PulseServer& server = *module.server;
    pa_operation_unref(module.loading);
    // A null operation marks the request as answered, which is what the waiting LoadModule tests
    // after the signal.
    module.loading = nullptr;
    module.index = index;
    Signal(server.mainloop_);
    if (module.awaited)
        return;
    // Its loader has gone on; nobody waits for what follows.
    const auto request = server.modules_.find(module.handle);
    if (index == PA_INVALID_INDEX) {
        LogFailure(context, "loading a module");
        server.modules_.erase(request);
    } else if (module.unloadWanted) {
        if (pa_operation* unloading = server.SendUnload(request))
            pa_operation_unref(unloading);
    }
}

pa_operation* PulseServer::SendUnload(std::map<ModuleHandle, ModuleRequest>::iterator module)
{
    // Copied before the erase destroys the entry. The handle is forgotten even if the unload
    // cannot be sent, so a second unload of it does nothing and reports success.
    const std::uint32_t index = module->second.index;
    modules_.erase(module);
    return pa_context_unload_module(context_, index, ModuleUnloaded, nullptr);
}

AudioStatus PulseServer::UnloadModule(ModuleHandle handle, std::chrono::milliseconds answerWait)
{
    Lock lock(*this);
    const auto module = modules_.find(handle);
    if (module == modules_.end() || !ContextReady())
        return kAudioNoError; // gone with its connection
    if (module->second.loading) {
        module->second.unloadWanted = true;
        return kAudioNoError;
    }
    pa_operation* unloading = SendUnload(module);
    if (!unloading)
        return Failure("unloading a module");
    // Set under the same lock that sent the request, so the operation cannot finish unnoticed
    // before the wait begins.
    pa_operation_set_state_callback(unloading, OperationStateChanged, mainloop_);
    WaitBriefly(answerWait, [&] { return pa_operation_get_state(unloading) != PA_OPERATION_RUNNING; });
    // The operation may outlive this wait when the server is slow, so it is detached before the
    // reference is released. The unload itself goes on.
    pa_operation_set_state_callback(unloading, nullptr, nullptr);
    pa_operation_unref(unloading);
    return kAudioNoError;
}
