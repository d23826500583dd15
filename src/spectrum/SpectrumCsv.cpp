#include "spectrum/SpectrumCsv.h"

#include "base/AudioFormat.h"

#include <charconv>

namespace {

// "bin,frequency_hz,power\n" with the longest numbers: an int, then two doubles of at most
// 24 characters each in their shortest form ("-2.2250738585072014e-308").
constexpr std::size_t kLongestLine = 64;

} // namespace

std::string SpectrumCsv(std::span<const double> power)
{
    const std::size_t n = power.size();
    std::string csv = "bin,frequency_hz,power\n";
    csv.reserve(csv.size() + n * kLongestLine);
    char line[kLongestLine];
    char* const end = line + sizeof line;
    for (std::size_t k = 0; k < n; ++k) {
        char* next = std::to_chars(line, end, int(k)).ptr;
        *next++ = ',';
        next = std::to_chars(next, end, int(k) * sonarith::kSampleRate / int(n)).ptr;
        *next++ = ',';
        next = std::to_chars(next, end, power[k]).ptr;
        *next++ = '\n';
        csv.append(line, next);
    }
    return csv;
}
