#pragma once

#include "measure/JsonWriter.h"
#include "measure/NoiseAnalysis.h"
#include "measure/ToneAnalysis.h"

namespace sonarith::measure {

// A channel's figures as the measure commands' JSON holds them, in their order: what
// `sonarith-cli measure tone` and `noise` write, and what the measurement window keeps.
void AddToneFigures(JsonObject& figures, const ToneResult& tone);
void AddNoiseFigures(JsonObject& figures, const NoiseResult& noise);

} // namespace sonarith::measure
