#pragma once

#include "base/AudioFormat.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioServices.h"
#include "audio/BufferQueue.h"

// The built-in device "Sonarith Loopback": two channels in, two out. What the output queues
// play into it is mixed and delivered, at the pace of a real device, to every input queue
// bound to it. A clock thread of its own runs while any queue is bound and running.
class LoopbackDevice final : public QueueTransport {
public:
    // Positive as a signed number, as the log lines print identifiers; the server's never reach it.
    static constexpr AudioDeviceID kDeviceID = 0x4C4F4F50; // 'LOOP'
    static constexpr const char* kName = "Sonarith Loopback";
    static constexpr const char* kUID = "sonarith-loopback";
    static constexpr std::uint32_t kChannels = sonarith::kChannelsPerFrame;
    // The clock advances in steps of 200 ms: five wake-ups a second for the clock, and as few
    // for each output's callback, which a step hands one or two emptied buffers at once.
    static constexpr std::uint32_t kTicksPerSecond = 5;
    static constexpr std::uint32_t kFramesPerTick = std::uint32_t(sonarith::kSampleRate) / kTicksPerSecond;

    LoopbackDevice() = default;
    ~LoopbackDevice() override;
    LoopbackDevice(const LoopbackDevice&) = delete;
    LoopbackDevice& operator=(const LoopbackDevice&) = delete;

    AudioStatus Open(BufferQueue& queue, const std::string& uid,
                     std::unique_ptr<TransportLink>& link) override;
    void Detach(BufferQueue& queue);

private:
    void Run();
    void Tick();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<BufferQueue*> outputs_;
    std::vector<BufferQueue*> inputs_;
    bool quit_ = false;
    std::thread clock_;
    // The clock thread's.
    std::array<std::int16_t, kFramesPerTick * kChannels> played_{};
    std::array<std::int32_t, kFramesPerTick * kChannels> mix_{};
    std::array<std::int16_t, kFramesPerTick * kChannels> heard_{};
};
