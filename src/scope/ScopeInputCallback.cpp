/*
 * Scales each stereo frame by its channel's gain, collects it, and publishes the collection once
 * it is long enough. The fill count carries over from call to call, so one frame can build up over
 * several input buffers. Publishing copies the samples to the display buffers and then asks the
 * plot to redraw.
 */
#include <algorithm>
#include <cmath>

#include "audio/InputFrames.h"
#include "scope/ScopeCapture.h"

namespace {

void Publish(ScopeCapture& capture, int channel, bool inverted)
{
    const auto& collected = capture.collectBuf[channel];
    auto& shown = capture.displayBuf[channel];
    // Mind the sense: with the invert box off the frame is published negated.
    for (std::int32_t i = 0; i < kScopeFrameLength; ++i)
        shown[i] = inverted ? collected[i] : static_cast<std::int16_t>(-collected[i]);
}

} // namespace

std::int16_t ScaleScopeSample(std::int16_t x, double gain)
{
    const double scaled = x * gain;
    // Tested before the cast, because clamp passes NaN through and converting NaN to an integer is
    // undefined.
    if (std::isnan(scaled))
        return 0;
    // Sample 20000 at gain 10 gives 200000, limited to 32767. The limits are symmetric, so Publish
    // can negate a collected sample without overflow.
    return static_cast<std::int16_t>(std::clamp(scaled, double(-kScopeSampleLimit), double(kScopeSampleLimit)));
}

void ScopeInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                        AudioQueueBuffer& buffer)
{
    Scope& scope = *static_cast<Scope*>(context);
    ScopeCapture& capture = scope.capture;

    // No more frames than the frame being collected has room for.
    const std::uint32_t room = std::uint32_t(kScopeBufferLength - capture.fillCount);
    const std::uint32_t frames = TakeInputFrames(record, buffer, room);

    // Read once per call, so one gain holds for the whole buffer.
    const double leftGain = scope.controls->getRange(0);
    const double rightGain = scope.controls->getRange(1);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const StereoFrame frame = InputFrameAt(buffer, i);
        capture.collectBuf[0][capture.fillCount + i] = ScaleScopeSample(frame.left, leftGain);
        capture.collectBuf[1][capture.fillCount + i] = ScaleScopeSample(frame.right, rightGain);
    }
    capture.fillCount += std::int32_t(frames);

    if (capture.fillCount >= kScopeFrameLength) {
        Publish(capture, 0, scope.controls->getInvert(0) != 0);
        Publish(capture, 1, scope.controls->getInvert(1) != 0);
        capture.fillCount = 0;
        if (scope.plotView)
            scope.plotView->setNeedsDisplay();
    }

    // Handed back last, after its samples have been read.
    queue.Enqueue(buffer);
}
