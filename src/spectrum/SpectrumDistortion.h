#pragma once

#include <optional>
#include <span>

#include "dsp/WindowFunctions.h"

// The distortion of the tone that dominates one transform, read from its power bins as the
// window weighted them (no transform of its own). Each component (the tone, each harmonic, the
// DC) is the power of the band of bins around it that holds its window's leakage down to the
// depth the window allows; the residual is every bin up to N ÷ 2 outside the tone's and the
// DC's bands. The harmonics' bands lose the noise they hold, at the residual's density outside
// every band. The bins' scale cancels: noise and tones alike sum to their energy (Parseval).
//
// How deep each window reaches: the THD+N a pure tone anywhere between two bins reads at most
// (a 16-bit tone's own quantization reads about −94 dB). Hann −88 dB, Cosine and Lanczos
// −59 dB, Blackman −92 dB, Nuttall −93 dB, Blackman-Nuttall −81 dB, Flat top −75 dB; THD, whose
// harmonics lie far from the tone, below −100 dB under each of them. Rectangular, Hamming and
// Tukey spread a tone's leakage too far for any band: they give no distortion.

struct SpectrumDistortion {
    double thd = 0;          // the harmonics' RMS ÷ the tone's
    double thdPlusNoise = 0; // the residual's RMS ÷ the tone's
};

// The distortion of the tone near `toneBin` (a refined bin number) in the N bins of `power`
// weighted by `window`; none when the residual exceeds a tenth of the tone's power (no one tone
// dominates) or the tone's band does not fit below N ÷ 2.
std::optional<SpectrumDistortion> ToneDistortion(std::span<const double> power, WindowType window, double toneBin);
