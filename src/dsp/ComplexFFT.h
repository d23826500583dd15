#pragma once

#include <cstdint>

// In-place radix-2 decimation-in-time transform of the n complex values held in `data` as
// interleaved (real, imaginary) pairs; n is a power of two (nothing happens for n < 1).
// For sign +1 the result is z[k] = sum over m of x[m] e^(+2 pi i m k / n), unscaled.
void ComplexFFT(double* data, std::int64_t n, std::int64_t sign);
