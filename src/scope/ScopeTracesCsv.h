#pragma once

#include <array>
#include <string>

#include "scope/ScopeTraces.h"

// The two traces of one drawing as CSV: the header "time_s,channel_0,channel_1", then one row
// per point drawn with its time from the trace's start in seconds (the shortest text that
// reads back as index / 44100) and each channel's sample as drawn.
std::string ScopeTracesCsv(const std::array<ScopeTrace, 2>& traces);
