#pragma once

#include "audio/AudioTypes.h"

// The queue of a stream callback driven by hand (rendering into a file, feeding a file to an
// analyser, a benchmark): the caller hands the same buffer to the callback again, so a buffer
// given back needs nothing done with it.
class ReuseQueue final : public AudioQueue {
public:
    AudioStatus Enqueue(AudioQueueBuffer&) override { return 0; }
};
