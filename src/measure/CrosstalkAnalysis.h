#pragma once

#include "measure/Measured.h"

#include <span>
#include <vector>

namespace sonarith::measure {

struct CrosstalkResult {
    std::size_t driven;  // the louder channel
    std::size_t channel; // the other, where the crosstalk is measured
    double frequencyHz;  // the driven tone's
    double crosstalkDb;  // its level in the other channel re the driven one, in its main lobe only
    // The other channel all zeros, as through a perfect loop: no crosstalk at all, and
    // crosstalkDb is minus infinity.
    bool digitalSilence;
};

// The crosstalk of a two-channel recording of a tone on one side. A problem is a sentence
// that follows "the recording".
Measured<CrosstalkResult> AnalyseCrosstalk(const std::vector<std::vector<double>>& channels, double sampleRate);

} // namespace sonarith::measure
