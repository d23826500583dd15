#pragma once

#include <optional>
#include <string>

#include "measure/CrosstalkAnalysis.h"
#include "measure/ImdAnalysis.h"
#include "measure/JsonWriter.h"
#include "measure/NoiseAnalysis.h"
#include "measure/SynchronizedSweep.h"
#include "measure/ToneAnalysis.h"

namespace sonarith::measure {

// A channel's figures as the measure commands' JSON holds them, in their order: what
// `sonarith-cli measure tone`, `noise`, `imd` and `crosstalk` write, and what the measurement
// window keeps. Crosstalk's channels are named by the caller ("left", "right", a number).
void AddToneFigures(JsonObject& figures, const ToneResult& tone);
void AddNoiseFigures(JsonObject& figures, const NoiseResult& noise);
void AddImdFigures(JsonObject& figures, ImdStandard standard, const ImdResult& imd);
void AddCrosstalkFigures(JsonObject& figures, const CrosstalkResult& crosstalk, const std::string& channel,
                         const std::string& driven);
// A response's summary, as `sonarith-cli measure response --summary` writes it: the latency in
// samples (the loop's, the streams' start-up left out) and seconds, the start-up when the
// recording came from a live loop, the sweep's settings, its rate and the channel measured.
void AddResponseSummary(JsonObject& summary, const SynchronizedSweep& sweep, double latencySamples,
                        std::optional<double> startUpSamples, const std::string& channel);

} // namespace sonarith::measure
