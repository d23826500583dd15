#pragma once

#include "audio/AudioStream.h"

// What the generator's output stream adds to the log at each start, in the window and the
// play command alike: "Start Sound", the device it plays on, and the start's status.
inline constexpr StreamStartLines kGeneratorStartLines{.logsDevice = true, .startPrint = "AudioQueueStart err %d\n"};
