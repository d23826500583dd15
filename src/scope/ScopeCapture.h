#pragma once

#include <array>
#include <cstdint>

#include "audio/AudioTypes.h"
#include "base/ViewRedraw.h"
#include "scope/ScopeControls.h"

// The oscilloscope's half-second frames: two capture buffers of 11025 frames are collected
// per channel, scaled by the channel's range gain, then published to the display buffers the
// plot draws from. Everything here runs on the main thread (the scope's stream delivers its
// buffers on the main run loop), so nothing is atomic.
inline constexpr std::int32_t kScopeFrameLength = 22050;
inline constexpr std::int32_t kScopeBufferLength = 40000;
inline constexpr std::int32_t kScopeHeldLength = 50000;
inline constexpr std::int32_t kScopeSampleLimit = 32767;

struct ScopeCapture {
    using Samples = std::array<std::int16_t, kScopeBufferLength>;
    using HeldSamples = std::array<std::int16_t, kScopeHeldLength>;

    std::int32_t fillCount = 0;           // frames collected since the last publish
    std::array<Samples, 2> collectBuf{};  // the frame being collected
    std::array<Samples, 2> displayBuf{};  // the last published frame, positions 0 ... 22049
    // The published frame of the last drawing in which the channel's trigger fired; the
    // positions beyond the frame stay 0, so a trace that outgrows it draws zeros.
    std::array<HeldSamples, 2> heldBuf{};
    std::array<std::int32_t, 2> heldBase{};  // the trigger base that belongs to heldBuf
};

// The scope's signal side; the context its input callback is registered with. `controls` and
// `plotView` are set by the window before its stream starts.
struct Scope {
    ScopeCapture capture;
    const ScopeControls* controls = nullptr;
    sonarith::ViewRedraw* plotView = nullptr;  // asked to redraw after each publish; none: not asked
};

// The scope's input callback (context: the Scope). Scales the buffer's frames into the frame
// being collected, publishes every complete frame, inverted or not per channel, and gives the
// buffer back to the queue.
void ScopeInputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                        AudioQueueBuffer& buffer);

// x multiplied by gain in double precision, limited to -32767 ... 32767 (never -32768) and
// truncated toward zero; a product that is not a number gives 0.
std::int16_t ScaleScopeSample(std::int16_t x, double gain);
