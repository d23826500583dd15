#pragma once

#include <cstdint>

#include "generator/SineTable.h"

// The five periodic synthesizers. Each adds one channel into an interleaved stereo buffer of
// signed 16-bit samples in place: sampleCount is frames × 2, sample i is left and i + 1 right,
// i stepping by 2. phaseAcc is the channel's accumulator, read at the start and written at
// the end; freq is in Hz, left and right are the levels already divided by the voice count,
// phase is the offset in degrees. The stored accumulator never contains the offset.

// Accumulator 0 ≤ a < 10000, one table period; read from the sine table.
void AddSine(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq, double left,
             double right, double phase, const SineTable& table);

// Same accumulator as AddSine: full scale while the table entry is positive, else minus full
// scale.
void AddSquare(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
               double left, double right, double phase, const SineTable& table);

// Same accumulator as AddSine: minus full scale on the frame the accumulator wraps, full
// scale on every other frame. The render cycle always passes a phase of 0.
void AddPulse(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq, double left,
              double right, double phase);

// Accumulator -32767 ≤ a < 32767, subtracted from the mix (a falling ramp before the render
// cycle's negation).
void AddSawtooth(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
                 double left, double right, double phase);

// Accumulator reflected at ±32767; triangleRising is the channel's direction, nonzero while
// rising.
void AddTriangle(std::int16_t* samples, int sampleCount, double& phaseAcc,
                 std::int32_t& triangleRising, double freq, double left, double right,
                 double phase);
