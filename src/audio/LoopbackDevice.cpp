#include "audio/LoopbackDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

#include "audio/AudioStatusCodes.h"
#include "audio/StreamProfile.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::microseconds(1'000'000 / LoopbackDevice::kTicksPerSecond);
// A tick takes less than the buffers of an output but one: while its callback refills the
// buffer the last tick emptied, the others hold enough for the next tick.
static_assert(LoopbackDevice::kFramesPerTick < (kBuffersPerStream - 1) * kOutputFramesPerBuffer);
// And less than an input buffer: a tick fills at most one buffer of an input.
static_assert(LoopbackDevice::kFramesPerTick < kInputFramesPerBuffer);
// A clock thread held up for longer than this starts afresh instead of catching up in a burst.
constexpr auto kMaxLag = std::chrono::milliseconds(200);

class LoopbackLink final : public TransportLink {
public:
    LoopbackLink(LoopbackDevice& device, BufferQueue& queue) : device_(device), queue_(queue) {}
    ~LoopbackLink() override { Close(); }
    AudioStatus Close() override
    {
        if (!closed_)
            device_.Detach(queue_);
        closed_ = true;
        return kAudioNoError;
    }

private:
    LoopbackDevice& device_;
    BufferQueue& queue_;
    bool closed_ = false;
};

} // namespace

LoopbackDevice::~LoopbackDevice()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (clock_.joinable())
        clock_.join();
}

AudioStatus LoopbackDevice::Open(BufferQueue& queue, const std::string& uid,
                                 std::unique_ptr<TransportLink>& link)
{
    const StreamRecord& format = queue.Format();
    if (uid != kUID)
        return kAudioBadDevice;
    if (format.mSampleRate != sonarith::kSampleRate || format.mChannelsPerFrame != kChannels)
        return kAudioUnsupportedFormat;
    {
        std::lock_guard lock(mutex_);
        (queue.Side() == AudioSide::Output ? outputs_ : inputs_).push_back(&queue);
        if (!clock_.joinable())
            clock_ = std::thread(&LoopbackDevice::Run, this);
    }
    changed_.notify_all();
    link = std::make_unique<LoopbackLink>(*this, queue);
    return kAudioNoError;
}

void LoopbackDevice::Detach(BufferQueue& queue)
{
    std::lock_guard lock(mutex_);
    std::erase(outputs_, &queue);
    std::erase(inputs_, &queue);
}

void LoopbackDevice::Run()
{
    std::unique_lock lock(mutex_);
    Clock::time_point due = Clock::now();
    while (!quit_) {
        if (outputs_.empty() && inputs_.empty()) {
            changed_.wait(lock);
            due = Clock::now();
            continue;
        }
        Tick();
        due += kTick;
        if (Clock::now() - due > kMaxLag)
            due = Clock::now();
        changed_.wait_until(lock, due, [this] { return quit_; });
    }
}

// One step of the clock, with the lock held: what every output plays in this step, summed
// and limited to 16 bits, is what every input hears.
void LoopbackDevice::Tick()
{
    constexpr std::size_t kBytes = kFramesPerTick * kChannels * sizeof(std::int16_t);
    mix_.fill(0);
    for (BufferQueue* output : outputs_) {
        const std::size_t pulled = output->Pull(reinterpret_cast<std::byte*>(played_.data()), kBytes);
        if (pulled < kBytes) {
            output->CountUnderrun();
            std::memset(reinterpret_cast<std::byte*>(played_.data()) + pulled, 0, kBytes - pulled);
        }
        output->ConfirmPlayed(output->HandedFrames()); // the device itself: played as soon as taken
        for (std::size_t i = 0; i < mix_.size(); ++i)
            mix_[i] += played_[i];
    }
    for (std::size_t i = 0; i < mix_.size(); ++i)
        heard_[i] = std::int16_t(std::clamp<std::int32_t>(mix_[i], std::numeric_limits<std::int16_t>::min(),
                                                          std::numeric_limits<std::int16_t>::max()));
    for (BufferQueue* input : inputs_)
        input->Push(reinterpret_cast<const std::byte*>(heard_.data()), kBytes);
}
