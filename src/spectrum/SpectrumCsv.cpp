/*
 * Formats each bin through a fixed stack buffer into one reserved string; empty input yields the
 * header alone and never reaches the division.
 */
#include "spectrum/SpectrumCsv.h"

#include "base/AudioFormat.h"

#include <cstdio>

namespace {

// "%d,%.17g,%.17g\n" with the largest numbers.
constexpr std::size_t kLongestLine = 64;

} // namespace

std::string SpectrumCsv(std::span<const double> power)
{
    const std::size_t n = power.size();
    std::string csv = "bin,frequency_hz,power\n";
    csv.reserve(csv.size() + n * kLongestLine);
    char line[kLongestLine];
    for (std::size_t k = 0; k < n; ++k) {
        // Bin 1 of 512 gives 1 × 44100 ÷ 512 = 86.1328125 Hz.
        const int length = std::snprintf(line, sizeof line, "%d,%.17g,%.17g\n", int(k),
                                         int(k) * sonarith::kSampleRate / int(n), power[k]);
        csv.append(line, std::size_t(length));
    }
    return csv;
}
