/*
 * Copies one buffer into the ring in up to two pieces and then publishes the new write index, or
 * counts the buffer as dropped.
 */
#include "recorder/RecordTap.h"

#include <bit>
#include <cstring>

// The ring holds the samples in memory order and the WAV file wants little-endian.
static_assert(std::endian::native == std::endian::little);

void RecordTap(RecordRing& ring, std::uint32_t frames, const std::int16_t* samples)
{
    if (!ring.recording.load(std::memory_order_acquire))
        return;

    const std::uint64_t bytes = std::uint64_t{frames} * kRecordBytesPerFrame;
    const std::int32_t write = ring.writeIndex.load(std::memory_order_relaxed);
    const std::int32_t read = ring.readIndex.load(std::memory_order_acquire);
    // Adding kRingBytes keeps the difference from going negative after a wrap: write 1,000 and
    // read 999,000 give 2,000 pending bytes.
    const std::uint64_t pending = std::uint64_t((write - read + kRingBytes) % kRingBytes);
    // An exact fit is refused too, because it would make both indices equal, which means empty.
    if (pending + bytes >= std::uint64_t{kRingBytes}) {
        ring.droppedFrames.fetch_add(frames, std::memory_order_relaxed);
        return;
    }

    const auto* source = reinterpret_cast<const std::byte*>(samples);
    const std::size_t untilEnd = std::size_t(kRingBytes - write);
    const std::size_t first = bytes < untilEnd ? std::size_t(bytes) : untilEnd;
    std::memcpy(ring.storage.data() + write, source, first);
    // Copies the part that wrapped to the start; zero bytes when the buffer ended before the wrap.
    std::memcpy(ring.storage.data(), source + first, std::size_t(bytes) - first);
    ring.writeIndex.store(std::int32_t((std::uint64_t(write) + bytes) % kRingBytes),
                          std::memory_order_release);
}
