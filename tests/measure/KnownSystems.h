#pragma once

#include <complex>
#include <cstdint>
#include <vector>

// Systems whose answer the tests know without the measurement engine.

// A biquad from the Audio EQ Cookbook (R. Bristow-Johnson), as sox's equalizer, lowpass and
// highpass make it; a0 normalised to 1.
struct Biquad {
    double b0, b1, b2, a1, a2;

    static Biquad Peaking(double hz, double q, double gainDb, double sampleRate);
    static Biquad Lowpass(double hz, double q, double sampleRate);
    static Biquad Highpass(double hz, double q, double sampleRate);

    // Its exact response at hz.
    std::complex<double> Response(double hz, double sampleRate) const;
    // The signal through it, in direct form I from rest.
    std::vector<double> Apply(const std::vector<double>& signal) const;
};

// The signal delayed by a whole or fractional number of samples as an ideal band-limited
// delay (a phase slope over its whole padded spectrum), the padding long enough for the
// delay.
std::vector<double> Delayed(const std::vector<double>& signal, double samples);

// Seeded white Gaussian noise of this RMS.
std::vector<double> WhiteNoise(std::size_t length, double rms, std::uint64_t seed);

// A sine of this amplitude (peak) and phase added to signal at this rate.
void AddSine(std::vector<double>& signal, double hz, double amplitude, double sampleRate, double phase = 0);
