#include "spectrum/SpectrumCsv.h"

#include "base/AudioFormat.h"
#include "spectrum/SpectrumLevels.h"

#include <charconv>
#include <optional>

namespace {

// A line with the longest numbers: an int, then three doubles of at most 24 characters each in
// their shortest form ("-2.2250738585072014e-308").
constexpr std::size_t kLongestLine = 96;

// The lines of bins first … end − 1, each with its level when fullScaleBinPower is given.
void AppendLines(std::span<const double> power, std::size_t first, std::size_t end,
                 std::optional<double> fullScaleBinPower, std::string& csv)
{
    const int n = int(power.size());
    csv.reserve(csv.size() + (end - first) * kLongestLine);
    char line[kLongestLine];
    char* const last = line + sizeof line;
    for (std::size_t k = first; k < end; ++k) {
        char* next = std::to_chars(line, last, int(k)).ptr;
        *next++ = ',';
        next = std::to_chars(next, last, int(k) * sonarith::kSampleRate / n).ptr;
        *next++ = ',';
        next = std::to_chars(next, last, power[k]).ptr;
        if (fullScaleBinPower) {
            *next++ = ',';
            next = std::to_chars(next, last, BinPowerDbfs(power[k], *fullScaleBinPower)).ptr;
        }
        *next++ = '\n';
        csv.append(line, next);
    }
}

} // namespace

void AppendSpectrumCsvLines(std::span<const double> power, std::size_t first, std::size_t end, std::string& csv)
{
    AppendLines(power, first, end, std::nullopt, csv);
}

std::string SpectrumLevelsCsv(std::span<const double> power, double fullScaleBinPower)
{
    std::string csv(kSpectrumLevelsCsvHeader);
    AppendLines(power, 0, power.empty() ? 0 : power.size() / 2 + 1, fullScaleBinPower, csv);
    return csv;
}
