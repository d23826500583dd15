#pragma once

#include <cstdint>

#include <fftw3.h>

// The waterfall's real forward transform, on FFTW's single-precision planner.
//
// Transform(values, log2N) replaces the N = 2^log2N reals values[0 ... N-1] by their spectrum,
// twice the unscaled transform X[k] = sum x[n] e^(-2 pi i k n / N), as interleaved pairs:
//   values[0], values[1]        = 2 X[0], 2 X[N/2]   (both real)
//   values[2m], values[2m + 1]  = re, im of 2 X[m]   for 1 <= m < N/2
//
// The buffer and the plan are made by the first transform after construction or Release()
// and kept until the next Release() (or a transform of another size), so a run of blocks at
// one size plans once. FFTW's
// planner is not thread-safe: every plan is made and destroyed under one lock shared by all
// instances. Transforms themselves take no lock.
class WaterfallFFT {
public:
    WaterfallFFT() = default;
    ~WaterfallFFT();
    WaterfallFFT(const WaterfallFFT&) = delete;
    WaterfallFFT& operator=(const WaterfallFFT&) = delete;

    void Transform(float* values, std::int32_t log2N);

    // Frees the buffer and the plan; the next transform makes them for its size.
    void Release();

private:
    std::int32_t planLog2_ = -1;
    float* input_ = nullptr;             // the N reals handed to FFTW
    fftwf_complex* output_ = nullptr;    // its N/2 + 1 bins
    fftwf_plan plan_ = nullptr;
};
