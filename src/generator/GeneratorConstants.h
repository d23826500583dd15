#pragma once

// Constants the generator's engines share.

inline constexpr int kChannelCount = 13;

// Every synthesizer computes its increments against this rate, the output stream's rate.
inline constexpr double kSampleRate = 44100.0;

// Full scale of a 16-bit sample, the peak of every waveform at level 1.
inline constexpr double kFullScale = 32767.0;
