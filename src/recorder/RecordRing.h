#pragma once

#include "base/AudioFormat.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The byte ring that carries recorded samples from the render thread to the main thread.
// One writer (RecordTap, render thread) and one reader (the drain, main thread): the tap
// stores the bytes and then publishes writeIndex with release; the drain acquires
// writeIndex, copies, and hands the space back by publishing readIndex with release.
// Equal indices mean empty, so at most kRingBytes - kRecordBytesPerFrame bytes are pending.

inline constexpr std::int32_t kRingBytes = 1'000'000;
inline constexpr std::uint32_t kRecordBytesPerFrame = sonarith::kBytesPerFrame;

static_assert(kRingBytes % kRecordBytesPerFrame == 0, "frames must stay whole at the wrap");

struct RecordRing {
    std::array<std::byte, kRingBytes> storage{};
    // Next position the tap writes; stored only by the tap.
    std::atomic<std::int32_t> writeIndex{0};
    // Next position the drain reads; stored only by the main thread.
    std::atomic<std::int32_t> readIndex{0};
    // Set while a recording is open: the tap appends only then. Stored by the main thread.
    std::atomic<bool> recording{false};
    // Frames the tap dropped because their buffer did not fit; the drain takes and logs them.
    std::atomic<std::uint64_t> droppedFrames{0};
};

static_assert(std::atomic<std::int32_t>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
