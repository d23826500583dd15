/*
 * Feeds one filled input buffer to the waterfall. The buffer's frames go into the ring first, then
 * a changed transform size is taken over, and only then are blocks processed, so the loop starts
 * with the new length. Samples left waiting stay in the ring for the next call.
 */
#include "audio/InputFrames.h"
#include "base/Log.h"
#include "waterfall/WaterfallEngine.h"

namespace {

void SwitchToRequestedSize(Waterfall& waterfall)
{
    WaterfallEngineState& engine = waterfall.engine;
    const std::int32_t requested =
        EffectiveFftSizeLog2(waterfall.settings.fftSizeLog2.load(std::memory_order_relaxed));
    // The effective size is compared, not the raw setting, so a request that comes down to the
    // size in use leaves the transform alone.
    if (requested == engine.log2SampleLength)
        return;
    sonarith::Log("log2SampleLength=%d  waterfallFftLen=%g", engine.log2SampleLength,
        engine.waterfallFftLen.load(std::memory_order_relaxed));
    engine.log2SampleLength = requested;
    // The length is 2 to the requested power: 11 gives 2048.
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

    const std::uint32_t frames = TakeInputFrames(record, buffer);
    AppendMixedFrames(buffer, frames, waterfall.settings.channels.load(std::memory_order_relaxed), waterfall.ring);

    SwitchToRequestedSize(waterfall);
    // Exactly N waiting samples wait for the next buffer.
    while (double(waterfall.ring.Waiting()) > waterfall.engine.waterfallFftLen.load(std::memory_order_relaxed))
        ProcessWaterfallBlock(waterfall);

    // The blocks work from the ring, so the buffer can go back once its frames are appended.
    queue.Enqueue(buffer);
    if (waterfall.view)
        waterfall.view->setNeedsDisplay();
}
