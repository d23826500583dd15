#include "spectrum/SpectrumSizes.h"

#include <numbers>

std::int32_t SpectrumFftSizeAtIndex(std::int64_t index)
{
    if (index < 0)
        return kSpectrumFftSizes.front();
    if (index >= std::int64_t(kSpectrumFftSizes.size()))
        return kSpectrumFftSizes.back();
    return kSpectrumFftSizes[std::size_t(index)];
}

std::int32_t SpectrumBlockLength(double fftSize)
{
    if (!(fftSize > kSpectrumFftSizes.front()))
        return kSpectrumFftSizes.front();
    if (fftSize >= kSpectrumLargestFftSize)
        return kSpectrumLargestFftSize;
    // Between two neighbouring sizes a and 2a the geometric midpoint a * sqrt(2) divides them.
    std::int32_t size = kSpectrumFftSizes.front();
    while (fftSize > size * std::numbers::sqrt2)
        size *= 2;
    return size;
}
