/*
 * Builds the CSV text row by row, with to_chars so that the decimal point stays a dot in any
 * locale.
 */
#include "scope/ScopeTracesCsv.h"

#include <algorithm>
#include <charconv>

#include "base/AudioFormat.h"

namespace {

void AppendNumber(std::string& text, auto value)
{
    char digits[32]; // room for the longest shortest double
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

std::string ScopeTracesCsv(const std::array<ScopeTrace, 2>& traces)
{
    std::string text = "time_s,channel_0,channel_1\n";
    // Stops at the shorter trace, so neither index runs past its end; an empty trace leaves the
    // header alone.
    const std::size_t rows = std::min(traces[0].samples.size(), traces[1].samples.size());
    for (std::size_t i = 0; i < rows; ++i) {
        AppendNumber(text, double(i) / sonarith::kSampleRate);
        text += ',';
        AppendNumber(text, traces[0].samples[i]);
        text += ',';
        AppendNumber(text, traces[1].samples[i]);
        text += '\n';
    }
    return text;
}
