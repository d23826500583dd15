#pragma once

#include <cstdint>
#include <span>

// Levels re full scale of one transform's bins. A sine of amplitude A centred on bin k of an
// N-point transform, weighted by a window of coherent gain g, gives that bin the power
// (N g A ÷ 2)²: the transform's sum grows with N, the window scales the sum by g, and the
// sine's energy is shared between bin k and its mirror N − k.

// The power of the bin a full-scale sine is centred on.
double FullScaleBinPower(std::int32_t n, double coherentGain, double fullScale);

// A bin power in dB re that of a full-scale sine (−infinity for 0).
double BinPowerDbfs(double power, double fullScaleBinPower);

// How much of a sine's level the bin nearest to it keeps when the sine lies offsetBins from
// that bin's centre, under the window `coeffs` (its N coefficients): |W(offset)| ÷ W(0), 1 at
// the centre, the scalloping loss at half a bin.
double WindowGainAtOffset(std::span<const double> coeffs, double offsetBins);
