#pragma once

#include <cstdint>
#include <span>

#include "audio/AudioServices.h"

// The level of each channel over one buffer of interleaved signed 16-bit samples: the root
// mean square and the largest magnitude, each divided by full scale (32768). Fills
// levels[0 … channels - 1]; frames is the number of whole frames in samples.
void MeasureLevels(const std::int16_t* samples, std::uint32_t frames, std::uint32_t channels,
                   std::span<ChannelLevel> levels);

// The left channel's peak over the queue's most recent buffer; 0 without a queue or when
// the reading fails (the queue not measuring or not running).
float LeftPeakLevel(const StreamQueue* queue);
