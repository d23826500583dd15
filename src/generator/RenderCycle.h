#pragma once

#include "audio/AudioTypes.h"

// The output stream's buffer callback; context is the Generator. Takes the frame count,
// bytes per frame and channels per frame from the record, fills the buffer with the mix of
// the enabled channels and the sweep, negated (silence instead while the output is muted),
// hands it to the record tap and enqueues it. No allocation, lock or log.
void RenderOutputBuffer(void* context, const StreamRecord& record, AudioQueue& queue,
                        AudioQueueBuffer& buffer);
