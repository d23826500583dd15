#pragma once

#include "base/AudioFormat.h"

// Constants the generator's engines share.

inline constexpr int kChannelCount = 13;

// Full scale of a 16-bit sample, the peak of every waveform at level 1.
inline constexpr double kFullScale = 32767.0;
