#pragma once

// The scope's numbers in the units its window shows them in. Sample units are those of the
// published frames: after the range gain and the inversion, full scale 32767.

// The time that many samples take at 44100 frames per second, in milliseconds.
double ScopeMilliseconds(double samples);

// A sample value as a percentage of full scale (32767 is 100 %).
double ScopePercentOfFullScale(double sample);

// A level's magnitude relative to full scale in dBFS: 0 for ±32767, -infinity for 0.
double ScopeDecibelsFullScale(double level);
