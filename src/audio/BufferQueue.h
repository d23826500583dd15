#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/SpscRing.h"

class BufferQueue;

// A running connection between a queue and its device. Closing it stops the transport from
// touching the queue: no Pull or Push runs after Close returns.
class TransportLink {
public:
    virtual ~TransportLink() = default;
    virtual AudioStatus Close() = 0;
};

// What carries a queue's audio to or from a device: the sound server, the loopback device.
class QueueTransport {
public:
    virtual ~QueueTransport() = default;
    virtual AudioStatus Open(BufferQueue& queue, const std::string& uid,
                             std::unique_ptr<TransportLink>& link) = 0;
};

// Finds the transport of a device for a queue of the given side.
class QueueRouter {
public:
    virtual ~QueueRouter() = default;
    virtual AudioStatus Route(AudioSide side, const std::string& uid,
                              QueueTransport*& transport) = 0;
};

// 0 when the format is one the queues carry: 16-bit signed packed linear PCM in machine
// order, one or two channels, a sample rate of 1 to 384000 frames per second.
AudioStatus CheckStreamFormat(const StreamRecord& format);

// The queue of the sound server and of the loopback device. Buffers pass between three
// threads without a lock: the callback's (its own worker thread, or the run loop's), which
// gives buffers back with Enqueue; the transport's, which plays them (Pull) or fills them
// (Push) and hands them on; and the worker, which hands them to the callback. The transport's
// thread never waits: it only copies bytes, moves pointers and wakes the worker.
class BufferQueue final : public StreamQueue {
public:
    static constexpr std::size_t kMaxBuffers = 16;
    static constexpr std::uint32_t kMaxChannels = 2;

    BufferQueue(AudioSide side, const StreamRecord& format, AudioQueueCallback callback,
                void* context, RunLoop* runLoop, QueueRouter& router, std::string uid,
                QueueTransport* transport);
    ~BufferQueue() override;

    AudioStatus Enqueue(AudioQueueBuffer& buffer) override;
    AudioStatus SetCurrentDevice(const DeviceUID& uid) override;
    AudioStatus GetCurrentDevice(std::string& uid) const override;
    AudioStatus AllocateBuffer(std::uint32_t capacity, AudioQueueBuffer*& buffer) override;
    AudioStatus EnableLevelMeasuring(std::uint32_t on) override;
    AudioStatus GetCurrentLevels(std::span<ChannelLevel> levels) const override;
    AudioStatus GetUnderrunCount(std::uint32_t& count) const override;
    AudioStatus Start() override;
    AudioStatus Stop(bool immediate) override;
    AudioStatus DeviceFault() const override { return fault_.load(std::memory_order_relaxed); }
    std::uint64_t DevicePlayedFrames() const override { return devicePlayed_.load(std::memory_order_relaxed); }

    // The transport's side. Output: copies up to bytes of the buffers queued to play and
    // returns how many it copied (fewer when the callback has not given enough back).
    std::size_t Pull(std::byte* out, std::size_t bytes);
    // Input: appends captured bytes (silence when data is null) to the buffers queued to be
    // filled; what finds no buffer is dropped and counted.
    void Push(const std::byte* data, std::size_t bytes);
    // The device stopped delivering (the server went away, the device vanished).
    void ReportFault(AudioStatus status);
    void CountUnderrun();
    // Output: the frames Pull has handed on since the start, and the device's confirmation
    // that it has played frames of them (more than were handed on count as all of them).
    std::uint64_t HandedFrames() const { return handedBytes_ / format_.mBytesPerFrame; }
    void ConfirmPlayed(std::uint64_t frames);

    const StreamRecord& Format() const { return format_; }
    AudioSide Side() const { return side_; }

private:
    struct Slot : AudioQueueBuffer {
        std::unique_ptr<std::byte[]> storage;
        std::atomic<bool> queued{false};
    };

    Slot* FindSlot(const AudioQueueBuffer* buffer) const;
    std::uint32_t FillTarget(const AudioQueueBuffer& buffer) const;
    void FinishBuffer(Slot* slot);
    void Deliver(Slot* slot);
    void WorkerLoop();
    void StopWorker();
    void ReportTrouble(bool final);

    const AudioSide side_;
    const StreamRecord format_;
    const AudioQueueCallback callback_;
    void* const context_;
    RunLoop* const runLoop_;
    QueueRouter& router_;
    std::string uid_;
    QueueTransport* transport_;

    std::vector<std::unique_ptr<Slot>> slots_;
    SpscRing<Slot, kMaxBuffers> toDevice_;   // given back by the callback: to play or to fill
    SpscRing<Slot, kMaxBuffers> fromDevice_; // played or filled: for the callback

    // The transport's thread only while running.
    Slot* current_ = nullptr;
    std::uint32_t currentOffset_ = 0;
    std::uint64_t handedBytes_ = 0;

    std::unique_ptr<TransportLink> link_;
    std::thread worker_;
    std::counting_semaphore<> wake_{0};
    std::atomic<bool> stopWorker_{false};
    std::shared_ptr<bool> alive_; // read and cleared on the run loop's thread
    bool running_ = false;

    std::atomic<bool> measuring_{false};
    std::atomic<bool> measured_{false};
    std::array<std::atomic<float>, 2 * kMaxChannels> levels_{};

    std::atomic<std::uint32_t> underruns_{0};
    std::atomic<std::uint32_t> droppedFrames_{0};
    std::atomic<AudioStatus> fault_{0};
    std::atomic<std::uint64_t> devicePlayed_{0};
    // The worker's (and, once it has stopped, Stop's) record of what it has logged.
    std::uint32_t loggedDropped_ = 0;
    bool faultLogged_ = false;
    std::chrono::steady_clock::time_point lastDropLog_{};
};
