#pragma once

#include <span>
#include <string>

// One transform's power as CSV: the header "bin,frequency_hz,power", then one line per bin
// k = 0 … N − 1 (N = power.size()) with k, its frequency k × 44100 ÷ N and its power, the
// numbers with 17 significant digits, which read back exactly.
std::string SpectrumCsv(std::span<const double> power);
