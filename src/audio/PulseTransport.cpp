#include "audio/PulseTransport.h"

#include <algorithm>
#include <pulse/rtclock.h>

#include "audio/AudioStatusCodes.h"

namespace {

// Capture reaches the queue in pieces of about this length, so input is late by little more:
// a fifth of an input buffer, and each piece a wake-up of the client's thread.
constexpr std::uint32_t kCaptureFragmentMilliseconds = 50;
// How soon the output asks its queue again when the callback had not given back enough.
constexpr pa_usec_t kRefillRetryMicroseconds = 5000;
// How long an opening waits for the server to start its stream. A server that answers takes
// a few milliseconds; one that is slower, or has stopped answering, is not waited for: the
// stream starts when the server comes to it, or fails then as a lost stream does.
constexpr auto kStartWait = std::chrono::milliseconds(50);
// How often an output asks the server how far its device has played. The figure is the
// server's last answer: one that stops answering or dies has played little more since.
constexpr pa_usec_t kTimingUpdateMicroseconds = 100'000;

// One running queue's stream on the server. Its callbacks run on the client library's thread
// with the main loop's lock held, so Close (which takes the lock) waits out any that runs.
class PulseLink final : public TransportLink {
public:
    PulseLink(PulseServer& server, BufferQueue& queue) : server_(server), queue_(queue) {}
    ~PulseLink() override { Close(); }

    AudioStatus Connect(const std::string& uid);
    AudioStatus Close() override;

private:
    static void StateChanged(pa_stream* stream, void* userdata);
    static void Writable(pa_stream* stream, std::size_t bytes, void* userdata);
    static void Readable(pa_stream* stream, std::size_t bytes, void* userdata);
    static void Underflowed(pa_stream* stream, void* userdata);
    static void RetryDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                         void* userdata);
    static void TimingDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                          void* userdata);
    static void TimingUpdated(pa_stream* stream, int success, void* userdata);

    void Fill(std::size_t bytes);
    void ArmRetry();
    void AskTiming();
    void ConfirmPlayed();
    void Drain();
    AudioStatus LostStatus() const;
    void Release();

    PulseServer& server_;
    BufferQueue& queue_;
    pa_stream* stream_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* timing_ = nullptr;
    pa_operation* timingUpdate_ = nullptr; // until the server answers it
};

AudioStatus PulseLink::LostStatus() const
{
    return server_.ContextReady() ? kAudioBadDevice : server_.LossStatus();
}

void PulseLink::StateChanged(pa_stream* stream, void* userdata)
{
    auto* link = static_cast<PulseLink*>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        link->queue_.ReportFault(link->LostStatus());
    pa_threaded_mainloop_signal(link->server_.Mainloop(), 0);
}

void PulseLink::Writable(pa_stream*, std::size_t bytes, void* userdata)
{
    static_cast<PulseLink*>(userdata)->Fill(bytes);
}

void PulseLink::Readable(pa_stream*, std::size_t, void* userdata)
{
    static_cast<PulseLink*>(userdata)->Drain();
}

void PulseLink::Underflowed(pa_stream*, void* userdata)
{
    static_cast<PulseLink*>(userdata)->queue_.CountUnderrun();
}

void PulseLink::RetryDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    auto* link = static_cast<PulseLink*>(userdata);
    link->Fill(pa_stream_writable_size(link->stream_));
}

// Writes what the queue has, up to what the server asked for. What it lacks is asked again
// shortly: the server does not repeat a request that was left unanswered.
void PulseLink::Fill(std::size_t bytes)
{
    if (bytes == static_cast<std::size_t>(-1))
        return;
    while (bytes > 0) {
        void* data = nullptr;
        std::size_t room = bytes;
        if (pa_stream_begin_write(stream_, &data, &room) < 0 || room == 0)
            return;
        room = std::min(room, bytes);
        const std::size_t pulled = queue_.Pull(static_cast<std::byte*>(data), room);
        if (pulled == 0) {
            pa_stream_cancel_write(stream_);
            ArmRetry();
            return;
        }
        pa_stream_write(stream_, data, pulled, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= pulled;
        if (pulled < room) {
            ArmRetry();
            return;
        }
    }
}

void PulseLink::ArmRetry()
{
    const pa_usec_t due = pa_rtclock_now() + kRefillRetryMicroseconds;
    if (retry_)
        pa_context_rttime_restart(server_.Context(), retry_, due);
    else
        retry_ = pa_context_rttime_new(server_.Context(), due, RetryDue, this);
}

void PulseLink::TimingDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    static_cast<PulseLink*>(userdata)->AskTiming();
}

// Asks for the stream's timing unless the last question is still unanswered, and again after
// kTimingUpdateMicroseconds while the stream lasts.
void PulseLink::AskTiming()
{
    if (timingUpdate_ && pa_operation_get_state(timingUpdate_) != PA_OPERATION_RUNNING) {
        pa_operation_unref(timingUpdate_);
        timingUpdate_ = nullptr;
    }
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    if (!PA_STREAM_IS_GOOD(state))
        return;
    if (!timingUpdate_ && state == PA_STREAM_READY)
        timingUpdate_ = pa_stream_update_timing_info(stream_, TimingUpdated, this);
    const pa_usec_t due = pa_rtclock_now() + kTimingUpdateMicroseconds;
    if (timing_)
        pa_context_rttime_restart(server_.Context(), timing_, due);
    else
        timing_ = pa_context_rttime_new(server_.Context(), due, TimingDue, this);
}

void PulseLink::TimingUpdated(pa_stream*, int success, void* userdata)
{
    if (success)
        static_cast<PulseLink*>(userdata)->ConfirmPlayed();
}

// What the device has played, by the server's last timing answer: what the server took from
// the stream, less what its sink still held then. The raw answer, not the library's clock,
// which runs on between answers, and so on while a frozen server plays nothing.
void PulseLink::ConfirmPlayed()
{
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (!timing || timing->read_index_corrupt)
        return;
    const StreamRecord& format = queue_.Format();
    const double taken = double(timing->read_index) / format.mBytesPerFrame;
    const double held = double(timing->sink_usec) * format.mSampleRate / 1e6;
    queue_.ConfirmPlayed(taken > held ? std::uint64_t(taken - held) : 0);
}

void PulseLink::Drain()
{
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0)
            return;
        // No data with a size is a hole in the capture: it reaches the queue as silence.
        queue_.Push(static_cast<const std::byte*>(data), bytes);
        pa_stream_drop(stream_);
    }
}

AudioStatus PulseLink::Connect(const std::string& uid)
{
    const StreamRecord& format = queue_.Format();
    const bool output = queue_.Side() == AudioSide::Output;
    PulseServer::Lock lock(server_);
    if (!server_.ContextReady())
        return server_.LossStatus();

    const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, std::uint32_t(format.mSampleRate),
                                      std::uint8_t(format.mChannelsPerFrame)};
    stream_ = pa_stream_new(server_.Context(), output ? "Sonarith output" : "Sonarith input",
                            &sampleFormat, nullptr);
    if (!stream_)
        return server_.Failure("creating a stream");
    pa_stream_set_state_callback(stream_, StateChanged, this);

    pa_buffer_attr attributes{};
    attributes.maxlength = std::uint32_t(-1);
    attributes.prebuf = std::uint32_t(-1);
    attributes.minreq = std::uint32_t(-1);
    attributes.tlength = std::uint32_t(-1);
    attributes.fragsize = std::uint32_t(-1);
    int connected;
    if (output) {
        // The server holds about one buffer; the queue's own buffers are queued ahead of it.
        attributes.tlength = format.frameCount * format.mBytesPerFrame;
        pa_stream_set_write_callback(stream_, Writable, this);
        pa_stream_set_underflow_callback(stream_, Underflowed, this);
        connected = pa_stream_connect_playback(stream_, uid.c_str(), &attributes,
                                               PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
        if (connected >= 0)
            AskTiming();
    } else {
        attributes.fragsize =
            std::uint32_t(pa_usec_to_bytes(kCaptureFragmentMilliseconds * 1000, &sampleFormat));
        pa_stream_set_read_callback(stream_, Readable, this);
        connected = pa_stream_connect_record(stream_, uid.c_str(), &attributes,
                                             PA_STREAM_ADJUST_LATENCY);
    }
    if (connected < 0) {
        const AudioStatus status = server_.Failure("connecting a stream");
        Release();
        return status;
    }
    const PulseServer::Deadline deadline(server_, kStartWait);
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY || (PA_STREAM_IS_GOOD(state) && deadline.passed()))
            return kAudioNoError;
        if (!PA_STREAM_IS_GOOD(state))
            break;
        pa_threaded_mainloop_wait(server_.Mainloop());
    }
    const AudioStatus status = server_.Failure("starting a stream");
    Release();
    return status == kAudioNoError ? kAudioQueueCannotStart : status;
}

// With the lock held: no callback of this link runs after it.
void PulseLink::Release()
{
    for (pa_time_event** timer : {&retry_, &timing_}) {
        if (*timer) {
            pa_threaded_mainloop_get_api(server_.Mainloop())->time_free(*timer);
            *timer = nullptr;
        }
    }
    if (timingUpdate_) {
        pa_operation_cancel(timingUpdate_);
        pa_operation_unref(timingUpdate_);
        timingUpdate_ = nullptr;
    }
    if (!stream_)
        return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
        pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

AudioStatus PulseLink::Close()
{
    PulseServer::Lock lock(server_);
    if (!stream_)
        return kAudioNoError;
    const AudioStatus status = PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) ? kAudioNoError : LostStatus();
    Release();
    return status;
}

} // namespace

AudioStatus PulseTransport::Open(BufferQueue& queue, const std::string& uid,
                                 std::unique_ptr<TransportLink>& link)
{
    auto pulseLink = std::make_unique<PulseLink>(server_, queue);
    const AudioStatus status = pulseLink->Connect(uid);
    if (status == kAudioNoError)
        link = std::move(pulseLink);
    return status;
}
