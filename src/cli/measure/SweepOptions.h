#pragma once

#include "measure/SynchronizedSweep.h"

#include <string>

namespace CLI {
class App;
}

// The options that describe the sweep, the same for the command that writes it and the one
// that measures its recording, so that the measurement rebuilds exactly what was played.
void DeclareSweepOptions(CLI::App& app, sonarith::measure::SweepSettings& settings);
