#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "waterfall/WaterfallEngine.h"

namespace {

constexpr std::uint32_t kStereoFrameBytes = 2 * sizeof(std::int16_t);

// Left plus right in 16-bit arithmetic: the sum wraps, it is neither halved nor saturated.
std::int16_t MixFrame(const std::byte* frame)
{
    std::int16_t left = 0, right = 0;
    std::memcpy(&left, frame, sizeof left);
    std::memcpy(&right, frame + sizeof left, sizeof right);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(right) + static_cast<std::uint16_t>(left));
}

void SwitchToRequestedSize(Waterfall& waterfall)
{
    WaterfallEngineState& engine = waterfall.engine;
    const std::int32_t requested =
        EffectiveFftSizeLog2(waterfall.settings.fftSizeLog2.load(std::memory_order_relaxed));
    if (requested == engine.log2SampleLength)
        return;
    sonarith::Log("log2SampleLength=%d  waterfallFftLen=%g", engine.log2SampleLength,
        engine.waterfallFftLen.load(std::memory_order_relaxed));
    engine.log2SampleLength = requested;
    engine.waterfallFftLen.store(double(std::int64_t{1} << requested), std::memory_order_relaxed);
    sonarith::Log("setting log2SampleLength=%d  waterfallFftLen=%g", engine.log2SampleLength,
        engine.waterfallFftLen.load(std::memory_order_relaxed));
    engine.fft.Release();
}

} // namespace

void WaterfallInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                            AudioQueueBuffer& buffer)
{
    Waterfall& waterfall = *static_cast<Waterfall*>(context);

    // The buffer holds the record's frames whatever byte size the queue reported, as far as
    // its capacity goes.
    const std::uint32_t frames = std::min(record.frameCount, buffer.audioDataBytesCapacity / kStereoFrameBytes);
    buffer.audioDataByteSize = std::min(frames * record.mBytesPerFrame, buffer.audioDataBytesCapacity);
    for (std::uint32_t f = 0; f < frames; ++f)
        waterfall.ring.Append(MixFrame(buffer.audioData + f * kStereoFrameBytes));

    SwitchToRequestedSize(waterfall);
    // Exactly N waiting samples wait for the next buffer.
    while (double(waterfall.ring.Waiting()) > waterfall.engine.waterfallFftLen.load(std::memory_order_relaxed))
        ProcessWaterfallBlock(waterfall);

    queue.Enqueue(buffer);
    if (waterfall.requestRedraw)
        waterfall.requestRedraw();
}
