#pragma once

#include <cstdint>

#include "scope/ScopeCapture.h"

// Where a trace starts: the buffer to draw `displayBuflength` samples from and the position
// of the first one.
struct TriggerBase {
    const std::int16_t* samples;
    std::int32_t triggerBase;
};

// Looks in the published frame of `channel` (0 or 1), from position `start` on, for the
// trigger: the signal passing `level` (polarity not 0: above it, then coming down through it
// at least 10 samples later; polarity 0: below it, then going up). When it fires, the frame from the
// crossing on is drawn and kept as the channel's held frame; when it does not, the held frame
// of the last drawing in which it did. `displayBuflength` is 10 ... 10000, as the plot limits
// it; `start` is 0 or the base the other channel's trace was drawn from.
// Logs "ch <ch> triggerBase <base>   displayBuflength <len>".
TriggerBase FindTriggerBase(ScopeCapture& capture, int channel, std::int32_t start,
                            std::int32_t displayBuflength, double level, std::uint8_t polarity);
