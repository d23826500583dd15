/*
 * Moves audio between a client callback and a device transport by passing buffers round two rings.
 * Enqueue puts a buffer in toDevice_; the transport's thread takes it in Pull or Push, and
 * FinishBuffer puts it in fromDevice_ and wakes the worker, which delivers it to the callback.
 * Buffers and device are set up while the queue is stopped; Start then launches the worker and
 * opens the transport, and Stop undoes this in reverse. Counters, levels and faults cross threads
 * as atomics, and the worker does the logging so that the transport's thread need not.
 */
#include "audio/BufferQueue.h"
#include "base/AudioFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/Log.h"
#include "audio/AudioStatusCodes.h"
#include "audio/ChannelLevels.h"
#include "audio/RunLoop.h"

namespace {

constexpr double kMaxSampleRate = 384000.0;
// Drops are logged at most this often, so a stalled callback does not flood the log.
constexpr auto kDropLogInterval = std::chrono::seconds(1);

const char* SideName(AudioSide side)
{
    return side == AudioSide::Output ? "output" : "input";
}

} // namespace

// A format that passes has a nonzero mBytesPerFrame, by which Enqueue, Push, FillTarget and
// HandedFrames divide. The constructor does not run this check, so a queue's creator must.
AudioStatus CheckStreamFormat(const StreamRecord& format)
{
    const bool bigEndianMachine = std::endian::native == std::endian::big;
    const bool bigEndianFormat = (format.mFormatFlags & kFormatFlagBigEndian) != 0;
    const bool linear16 = format.mFormatID == sonarith::kLinearPCMFormat && format.mBitsPerChannel == 16 &&
                          (format.mFormatFlags & kFormatFlagSignedInteger) &&
                          (format.mFormatFlags & kFormatFlagPacked) && bigEndianFormat == bigEndianMachine;
    // One packet is one frame of 2 bytes per channel: 2 bytes for mono, 4 for stereo.
    const bool channelsFit = format.mChannelsPerFrame >= 1 &&
                             format.mChannelsPerFrame <= BufferQueue::kMaxChannels &&
                             format.mBytesPerFrame == 2 * format.mChannelsPerFrame &&
                             format.mFramesPerPacket == 1 &&
                             format.mBytesPerPacket == format.mBytesPerFrame;
    // A NaN rate fails both comparisons and is refused.
    const bool rateFits = format.mSampleRate >= 1.0 && format.mSampleRate <= kMaxSampleRate;
    return linear16 && channelsFit && rateFits ? kAudioNoError : kAudioUnsupportedFormat;
}

BufferQueue::BufferQueue(AudioSide side, const StreamRecord& format, AudioQueueCallback callback,
                         void* context, RunLoop* runLoop, QueueRouter& router, std::string uid,
                         QueueTransport* transport)
    : side_(side), format_(format), callback_(callback), context_(context), runLoop_(runLoop),
      router_(router), uid_(std::move(uid)), transport_(transport)
{
}

// Stops first, so neither the transport nor the worker can reach members that are being destroyed.
BufferQueue::~BufferQueue()
{
    Stop(true);
}

BufferQueue::Slot* BufferQueue::FindSlot(const AudioQueueBuffer* buffer) const
{
    for (const auto& slot : slots_) {
        if (slot.get() == buffer)
            return slot.get();
    }
    return nullptr;
}

// Works whether or not the queue runs: buffers given before Start wait in toDevice_. The checks
// come before the queued mark, so a refused buffer can be corrected and enqueued again.
AudioStatus BufferQueue::Enqueue(AudioQueueBuffer& buffer)
{
    Slot* slot = FindSlot(&buffer);
    if (!slot)
        return kAudioQueueInvalidBuffer;
    if (side_ == AudioSide::Output) {
        if (buffer.audioDataByteSize == 0)
            return kAudioQueueBufferEmpty;
        // Output must be whole frames within the capacity: in stereo, 4096 bytes pass and 4098 do
        // not.
        if (buffer.audioDataByteSize > buffer.audioDataBytesCapacity ||
            buffer.audioDataByteSize % format_.mBytesPerFrame != 0)
            return kAudioParameterError;
    }
    // Testing and marking in one atomic step keeps a buffer from entering the ring twice. That
    // also bounds the ring's load to the number of slots.
    if (slot->queued.exchange(true, std::memory_order_relaxed))
        return kAudioQueueInvalidBuffer;
    toDevice_.Push(slot); // never full: it has room for every buffer
    return kAudioNoError;
}

AudioStatus BufferQueue::SetCurrentDevice(const DeviceUID& uid)
{
    if (!uid)
        return kAudioParameterError;
    if (running_)
        return kAudioQueueRunning;
    QueueTransport* transport = nullptr;
    // The route goes to a local first, so a failure leaves the previous device and transport in
    // place.
    const AudioStatus status = router_.Route(side_, *uid, transport);
    if (status != kAudioNoError)
        return status;
    uid_ = *uid;
    transport_ = transport;
    return kAudioNoError;
}

AudioStatus BufferQueue::GetCurrentDevice(std::string& uid) const
{
    if (!transport_)
        return kAudioQueueInvalidDevice;
    uid = uid_;
    return kAudioNoError;
}

AudioStatus BufferQueue::AllocateBuffer(std::uint32_t capacity, AudioQueueBuffer*& buffer)
{
    buffer = nullptr;
    // Enqueue searches slots_ without a lock from the callback's thread, so the vector must not
    // change while the queue runs.
    if (running_)
        return kAudioQueueRunning;
    if (capacity == 0)
        return kAudioParameterError;
    // The rings have kMaxBuffers places, and this limit is what lets them go without a check for
    // being full.
    if (slots_.size() == kMaxBuffers)
        return kAudioQueueTooManyBuffers;
    auto slot = std::make_unique<Slot>();
    slot->storage = std::make_unique<std::byte[]>(capacity);
    slot->audioData = slot->storage.get();
    slot->audioDataBytesCapacity = capacity;
    // The caller's pointer is the slot itself. It stays valid when slots_ grows, because the
    // vector holds pointers and not the slots.
    buffer = slot.get();
    slots_.push_back(std::move(slot));
    return kAudioNoError;
}

AudioStatus BufferQueue::EnableLevelMeasuring(std::uint32_t on)
{
    measuring_.store(on != 0, std::memory_order_relaxed);
    // Forgets the old measurement, so levels are unavailable after turning measuring back on until
    // another buffer finishes.
    if (on == 0)
        measured_.store(false, std::memory_order_relaxed);
    return kAudioNoError;
}

AudioStatus BufferQueue::GetCurrentLevels(std::span<ChannelLevel> levels) const
{
    // The acquire pairs with the release in FinishBuffer: once measured_ is seen true, the levels
    // stored before it are visible too.
    if (!measuring_.load(std::memory_order_relaxed) || !measured_.load(std::memory_order_acquire))
        return kAudioQueueNoLevels;
    const std::size_t channels = std::min<std::size_t>(format_.mChannelsPerFrame, levels.size());
    for (std::size_t channel = 0; channel < channels; ++channel) {
        // levels_ holds average and peak side by side for each channel: channel 1 has them at
        // indexes 2 and 3.
        levels[channel].averagePower = levels_[2 * channel].load(std::memory_order_relaxed);
        levels[channel].peakPower = levels_[2 * channel + 1].load(std::memory_order_relaxed);
    }
    return kAudioNoError;
}

// The unit depends on the side: output counts the transport's underrun reports, input counts lost
// frames. Neither is reset by Start, so both run over the queue's whole life.
AudioStatus BufferQueue::GetUnderrunCount(std::uint32_t& count) const
{
    count = side_ == AudioSide::Output ? underruns_.load(std::memory_order_relaxed)
                                       : droppedFrames_.load(std::memory_order_relaxed);
    return kAudioNoError;
}

AudioStatus BufferQueue::Start()
{
    if (running_)
        return kAudioNoError;
    if (!transport_)
        return kAudioQueueInvalidDevice;
    if (current_)
        currentOffset_ = 0; // a buffer cut short by a stop is filled or played from its start
    // Cleared before the worker and transport exist, so each start reports its own fault and
    // counts its frames from zero.
    fault_.store(0, std::memory_order_relaxed);
    handedBytes_ = 0;
    devicePlayed_.store(0, std::memory_order_relaxed);
    faultLogged_ = false;
    // Each start has its own flag, so deliveries posted before an earlier stop stay cancelled
    // after a restart.
    alive_ = std::make_shared<bool>(true);
    stopWorker_.store(false, std::memory_order_relaxed);
    // The worker runs before the transport opens, since finished buffers may arrive as soon as it
    // does.
    worker_ = std::thread(&BufferQueue::WorkerLoop, this);
    const AudioStatus status = transport_->Open(*this, uid_, link_);
    if (status != kAudioNoError) {
        link_.reset();
        StopWorker();
        return status;
    }
    running_ = true;
    return kAudioNoError;
}

// Must not be called from a callback that runs on the worker, which would then join itself. The
// argument is ignored, and the queue counts as stopped even when Close fails; that status is still
// returned.
AudioStatus BufferQueue::Stop(bool)
{
    if (!running_)
        return kAudioNoError;
    // Closing comes first: it ends Pull and Push, so nothing hands the worker more buffers while
    // it shuts down.
    const AudioStatus status = link_->Close();
    link_.reset();
    StopWorker();
    running_ = false;
    // The worker has been joined, so its logging fields can be used here to report drops still
    // held back by the interval.
    ReportTrouble(true);
    return status;
}

void BufferQueue::StopWorker()
{
    // The flag is set before the wake, so the worker sees it when it leaves acquire.
    stopWorker_.store(true, std::memory_order_release);
    wake_.release();
    if (worker_.joinable())
        worker_.join();
    // Cleared after the join, when the worker can post nothing more, so this covers its last
    // deliveries too.
    if (alive_)
        *alive_ = false;
}

// The bytes that make an input buffer full: frameCount frames, cut to the whole frames that fit.
// With 1024 stereo frames, 4096 bytes are wanted; a capacity of 3002 gives 3000. A frameCount of 0
// means all whole frames of the capacity.
std::uint32_t BufferQueue::FillTarget(const AudioQueueBuffer& buffer) const
{
    const std::uint64_t wanted = std::uint64_t(format_.frameCount) * format_.mBytesPerFrame;
    const std::uint32_t whole = buffer.audioDataBytesCapacity -
                                buffer.audioDataBytesCapacity % format_.mBytesPerFrame;
    return wanted == 0 ? whole : std::uint32_t(std::min<std::uint64_t>(wanted, whole));
}

// A request may span buffers, and a buffer may span requests. With two 400-byte buffers and a
// request for 600, the first is finished and the second stays current at offset 200, where the
// next call goes on. Running dry is not counted here; the transport does that through
// CountUnderrun.
std::size_t BufferQueue::Pull(std::byte* out, std::size_t bytes)
{
    std::size_t copied = 0;
    while (copied < bytes) {
        if (!current_) {
            current_ = toDevice_.Pop();
            currentOffset_ = 0;
            if (!current_)
                break;
        }
        const std::size_t n = std::min<std::size_t>(bytes - copied,
                                                     current_->audioDataByteSize - currentOffset_);
        std::memcpy(out + copied, current_->audioData + currentOffset_, n);
        copied += n;
        currentOffset_ += std::uint32_t(n);
        if (currentOffset_ == current_->audioDataByteSize) {
            FinishBuffer(current_);
            current_ = nullptr;
        }
    }
    handedBytes_ += copied;
    return copied;
}

void BufferQueue::Push(const std::byte* data, std::size_t bytes)
{
    while (bytes > 0) {
        if (!current_) {
            current_ = toDevice_.Pop();
            currentOffset_ = 0;
            if (!current_) {
                // Everything left of this call is lost, not just one buffer's worth. The wake lets
                // the worker log it, since no finished buffer would wake it.
                droppedFrames_.fetch_add(std::uint32_t(bytes / format_.mBytesPerFrame),
                                         std::memory_order_relaxed);
                wake_.release();
                return;
            }
        }
        const std::uint32_t target = FillTarget(*current_);
        const std::size_t n = std::min<std::size_t>(bytes, target - currentOffset_);
        if (data) {
            std::memcpy(current_->audioData + currentOffset_, data, n);
            data += n;
        } else {
            std::memset(current_->audioData + currentOffset_, 0, n);
        }
        bytes -= n;
        currentOffset_ += std::uint32_t(n);
        if (currentOffset_ == target) {
            // The size is set only when the target is reached, so the callback gets full input
            // buffers; a partly filled one stays current for the next Push.
            current_->audioDataByteSize = target;
            FinishBuffer(current_);
            current_ = nullptr;
        }
    }
}

// Measuring must come before the push: once the slot is in fromDevice_, the callback may get it
// and overwrite its samples.
void BufferQueue::FinishBuffer(Slot* slot)
{
    if (measuring_.load(std::memory_order_relaxed)) {
        std::array<ChannelLevel, kMaxChannels> levels{};
        MeasureLevels(reinterpret_cast<const std::int16_t*>(slot->audioData),
                      slot->audioDataByteSize / format_.mBytesPerFrame, format_.mChannelsPerFrame,
                      levels);
        for (std::size_t channel = 0; channel < kMaxChannels; ++channel) {
            levels_[2 * channel].store(levels[channel].averagePower, std::memory_order_relaxed);
            levels_[2 * channel + 1].store(levels[channel].peakPower, std::memory_order_relaxed);
        }
        measured_.store(true, std::memory_order_release);
    }
    fromDevice_.Push(slot);
    wake_.release();
}

void BufferQueue::ReportFault(AudioStatus status)
{
    AudioStatus none = 0;
    // Only the first fault since the start is kept, so later ones that follow from it do not hide
    // the cause.
    fault_.compare_exchange_strong(none, status, std::memory_order_relaxed);
    wake_.release();
}

void BufferQueue::ConfirmPlayed(std::uint64_t frames)
{
    // With 1000 frames handed on, a confirmation of 1200 is stored as 1000. It reads handedBytes_,
    // which is not atomic, so it belongs on the transport's thread.
    devicePlayed_.store(std::min(frames, HandedFrames()), std::memory_order_relaxed);
}

void BufferQueue::CountUnderrun()
{
    underruns_.fetch_add(1, std::memory_order_relaxed);
}

void BufferQueue::Deliver(Slot* slot)
{
    // Cleared before the callback, which may give the buffer back at once; Enqueue would refuse
    // one still marked as queued.
    slot->queued.store(false, std::memory_order_relaxed);
    callback_(context_, format_, *this, *slot);
}

void BufferQueue::WorkerLoop()
{
    for (;;) {
        wake_.acquire();
        if (stopWorker_.load(std::memory_order_acquire))
            return;
        ReportTrouble(false);
        // One wake may drain several buffers, and the wakes left over then find the ring empty,
        // which is harmless.
        while (Slot* slot = fromDevice_.Pop()) {
            if (runLoop_) {
                // The flag is captured by value, so it outlives the queue, and it is tested before
                // anything is reached through this.
                runLoop_->Post([alive = alive_, this, slot] {
                    if (*alive)
                        Deliver(slot);
                });
            } else {
                Deliver(slot);
            }
        }
    }
}

void BufferQueue::ReportTrouble(bool final)
{
    const AudioStatus fault = fault_.load(std::memory_order_relaxed);
    if (fault != 0 && !faultLogged_) {
        faultLogged_ = true;
        sonarith::Log("Audio %s stream on %s stopped: %s (status %d)", SideName(side_), uid_.c_str(),
            StreamFaultText(fault), int(fault));
    }
    const std::uint32_t dropped = droppedFrames_.load(std::memory_order_relaxed);
    const auto now = std::chrono::steady_clock::now();
    // Logs the growth since the last line. If 300 frames were logged and the total reaches 500
    // within a second, nothing is written; at 700 after that second, the line says 400. A final
    // report skips the wait.
    if (dropped != loggedDropped_ && (final || now - lastDropLog_ >= kDropLogInterval)) {
        sonarith::Log("Audio input stream on %s dropped %u frames: the callback held every buffer",
            uid_.c_str(), dropped - loggedDropped_);
        loggedDropped_ = dropped;
        lastDropLog_ = now;
    }
}
