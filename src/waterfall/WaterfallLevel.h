#pragma once

#include <cstdint>

// How a bin magnitude becomes a colour: its level 6.25 ln(v) (at least 0) placed between the
// settings' two levels as a percentage, then scaled to a colour table index.

// The percentage 0 ... 100 of magnitude v between minDB (0) and maxDB (100); a percentage that
// is not a number, as when the two levels are equal and v sits at them, counts as 0.
double MagnitudePercentOfRange(double v, float minDB, float maxDB);

// The table index of a percentage: trunc(p x 2.55), 0 ... 254 for p in 0 ... 100, because the
// double nearest 2.55 lies just below it.
std::int32_t LevelIndex(double percent);

// The level 6.25 ln(v) of a magnitude v in decibels of that magnitude, 20 log10(v): one level
// unit is 20 ÷ (6.25 ln 10), about 1.39 dB.
double LevelDecibels(double level);
