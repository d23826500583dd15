#pragma once

#include <cstdint>

#include <fftw3.h>

// A real forward transform on FFTW's single precision, its result packed as the waterfall
// reads it.
//
// Transform(values, log2N) replaces the N = 2^log2N reals values[0 ... N-1] by their spectrum,
// twice the unscaled transform X[k] = sum x[n] e^(-2 pi i k n / N), as interleaved pairs:
//   values[0], values[1]        = 2 X[0], 2 X[N/2]   (both real)
//   values[2m], values[2m + 1]  = re, im of 2 X[m]   for 1 <= m < N/2
//
// The buffer and the plan are made by the first transform after construction or Release()
// and kept until the next Release() (or a transform of another size), so a run of blocks at
// one size plans once.
// Buffers and plans are made and freed under FFTWPlannerLock(); transforms take no lock.
class RealFFT {
public:
    RealFFT() = default;
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    void Transform(float* values, std::int32_t log2N);

    // Frees the buffer and the plan; the next transform makes them for its size.
    void Release();

private:
    std::int32_t planLog2_ = -1;
    float* input_ = nullptr;             // the N reals handed to FFTW
    fftwf_complex* output_ = nullptr;    // its N/2 + 1 bins
    fftwf_plan plan_ = nullptr;
};
