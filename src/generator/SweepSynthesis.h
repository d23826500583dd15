#pragma once

#include <cstdint>

#include "generator/SineTable.h"
#include "generator/SweepSettings.h"

// At most this many samples (23,000 frames) of one buffer carry the sweep.
inline constexpr int kMaxSweepSamples = 45999;

// Adds the sweep into an interleaved stereo buffer (sampleCount = frames × 2) in place and
// moves its frequency one step per frame. start, end, rate and the amplitudes (already
// divided by the voice count) are the values the render cycle took for this buffer; the
// switches are read from settings once, at the start. Returns at once, leaving the state
// alone, when the sweep is not enabled; clears sweepEnabled and oneShotActive when a
// one-shot ends.
void AddSweep(std::int16_t* samples, int sampleCount, SweepState& state, SweepSettings& settings,
              const SineTable& table, double start, double end, double rate,
              double amplitudeLeft, double amplitudeRight);
