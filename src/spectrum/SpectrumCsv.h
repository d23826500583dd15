#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// One transform's power as CSV, in pieces, for writing a large transform a piece at a time:
// the header "bin,frequency_hz,power", and the lines of bins first … end − 1 appended to `csv`,
// each with k, its frequency k × 44100 ÷ N (N = power.size()) and its power, the numbers in
// the shortest form that reads back to exactly the same value.
inline constexpr std::string_view kSpectrumCsvHeader = "bin,frequency_hz,power\n";
void AppendSpectrumCsvLines(std::span<const double> power, std::size_t first, std::size_t end, std::string& csv);

// The spectrum window's export: the bins of a real signal's spectrum, 0 … N ÷ 2 (the others
// mirror them), as AppendSpectrumCsvLines writes them with a fourth column, level_dbfs: the bin's power
// re that of a full-scale sine centred on a bin (fullScaleBinPower, SpectrumLevels.h), in dB;
// "-inf" for a bin without power.
inline constexpr std::string_view kSpectrumLevelsCsvHeader = "bin,frequency_hz,power,level_dbfs\n";
std::string SpectrumLevelsCsv(std::span<const double> power, double fullScaleBinPower);
