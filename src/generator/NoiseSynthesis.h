#pragma once

#include <cstdint>

#include "generator/MersenneTwister.h"

// The three-stage filter that turns white noise into pink, shared by every Pink channel and
// never reset.
struct PinkFilter {
    double stage1 = 0.0;
    double stage2 = 0.0;
    double stage3 = 0.0;
};

inline constexpr int kNoiseWhite = 0;
inline constexpr int kNoisePink = 1;

// Adds one noise channel into an interleaved stereo buffer (sampleCount = frames × 2) in
// place. kind kNoisePink is pink noise, any other value white. White draws two numbers per
// frame (left, then right) and adds their low 15 bits scaled by the level; pink draws one per
// frame, filters it and adds the same value, limited to ±32767, on both sides.
void AddNoise(std::int16_t* samples, int sampleCount, int kind, double left, double right,
              MersenneTwister& twister, PinkFilter& filter);
