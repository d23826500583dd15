#pragma once

#include "audio/BufferQueue.h"
#include "audio/PulseServer.h"

// Carries a queue's audio to a sink or from a source of the sound server, one server stream
// per running queue.
class PulseTransport final : public QueueTransport {
public:
    explicit PulseTransport(PulseServer& server) : server_(server) {}
    AudioStatus Open(BufferQueue& queue, const std::string& uid,
                     std::unique_ptr<TransportLink>& link) override;

private:
    PulseServer& server_;
};
