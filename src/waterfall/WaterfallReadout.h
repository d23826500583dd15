#pragma once

#include <cstdint>
#include <string>

// The waterfall image's click readout and the level labels, in the 32-bit float steps the
// readout has always taken: a left click reads the frequency at the pointer's height and the
// time back to the last right click.

struct FrequencyReadout {
    float span;       // endHz - startHz
    float hzPerUnit;  // span / H
    float hz;         // y x hzPerUnit + startHz
};

// The frequency at height y (view units from the bottom) of a view `height` units high as of
// its last draw: y = 0 reads startHz, y = height reads endHz (within the floats' rounding).
FrequencyReadout ReadFrequency(float y, double startHz, double endHz, double height);

struct TimeReadout {
    float colRate;  // image columns per second: speedup x (44100 / N)
    float ms;       // 1000 x deltaX / colRate
};

// The time that deltaX image columns stand for at `speedup` lines per block of `fftLen`.
TimeReadout ReadTime(float deltaX, std::int32_t speedup, double fftLen);

// "%d Hz  %g mSec", the frequency truncated toward zero.
std::string ReadoutText(float hz, float ms);

// "Min dB: %d" and "Max dB: %d", the level truncated toward zero.
std::string MinDbText(float minDB);
std::string MaxDbText(float maxDB);
