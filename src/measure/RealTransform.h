#pragma once

#include <complex>
#include <cstddef>
#include <span>

namespace sonarith::measure {

// FFTW's double-precision transform of n real samples to n / 2 + 1 bins and back, unscaled
// both ways. Plans are made and destroyed under one lock (FFTW's planner is not
// thread-safe); executing them needs none, so one object serves one thread at a time.
class RealTransform {
public:
    explicit RealTransform(std::size_t n);
    ~RealTransform();
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    std::size_t size() const { return n_; }
    std::span<double> samples() { return {samples_, n_}; }
    std::span<std::complex<double>> bins() { return {reinterpret_cast<std::complex<double>*>(bins_), n_ / 2 + 1}; }

    void Forward(); // samples() to bins()
    void Inverse(); // bins() to samples(), n times the original; bins() is overwritten

    // A size at or above n whose only prime factors are 2, 3 and 5, where FFTW is fastest.
    static std::size_t FastSizeAtLeast(std::size_t n);

private:
    std::size_t n_;
    double* samples_;
    void* bins_;
    void* forward_;
    void* inverse_;
};

} // namespace sonarith::measure
