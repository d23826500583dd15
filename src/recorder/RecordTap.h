#pragma once

#include <cstdint>

#include "recorder/RecordRing.h"

// Appends one finished output buffer (frames × 2 interleaved 16-bit samples) to the ring
// while a recording is open. Runs on the render thread: no lock, allocation, file or log.
// A buffer that does not fit in the free space is dropped whole and counted, so bytes that
// were not drained yet are never overwritten.
void RecordTap(RecordRing& ring, std::uint32_t frames, const std::int16_t* samples);
