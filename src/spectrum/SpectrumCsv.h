#pragma once

#include <span>
#include <string>

// One transform's power as CSV: the header "bin,frequency_hz,power", then one line per bin
// k = 0 … N − 1 (N = power.size()) with k, its frequency k × 44100 ÷ N and its power, the
// numbers in the shortest form that reads back to exactly the same value.
std::string SpectrumCsv(std::span<const double> power);
