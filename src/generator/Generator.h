#pragma once

#include <atomic>
#include <cstdint>

#include "generator/ChannelRows.h"
#include "generator/GeneratorBank.h"
#include "generator/MersenneTwister.h"
#include "generator/NoiseSynthesis.h"
#include "generator/SineTable.h"
#include "generator/SweepSettings.h"

struct RecordRing;

// Changes the main thread asks of the render thread. Each is a flag the main thread raises
// with release and the render thread takes with acquire at the start of its next buffer,
// before it reads anything else: what the main thread wrote before raising the flag reaches
// that buffer whole, and a render under way cannot store its accumulators over the change.
struct PendingRequests {
    std::atomic<bool> phaseReset{false};
    std::atomic<bool> oneShot{false};
};

// Everything the render cycle uses, one instance per process (the application owns one) or
// per test. A default-constructed Generator is the state of a fresh process: bank, rows,
// sweep, random generator and pink filter all at zero, and the sine table built.
struct Generator {
    Generator();
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    GeneratorBank bank;
    ChannelRows rows;
    SineTable sineTable{};
    MersenneTwister twister;
    PinkFilter pinkFilter;
    SweepSettings sweepSettings;
    SweepState sweepState;
    PendingRequests pending;
    // The output mute: while set, every buffer leaves the render cycle silent, for the device
    // and the recording alike, but the mix is still computed, so every voice keeps running and
    // unmuting resumes the very signal that was never muted. Written by the main thread, read
    // relaxed by the render thread once per buffer; never stored, so every start is unmuted.
    std::atomic<bool> outputMuted{false};
    // How many one-shots the main thread has asked for. Main thread only: the status line
    // tells from it that a one-shot was asked for even when the whole pass ran between two
    // looks.
    std::uint64_t oneShotRequests = 0;
    // The recorder's ring the render cycle taps, or none. Stored with release by the main
    // thread; the render cycle loads it with acquire at the end of every buffer.
    std::atomic<RecordRing*> recordRing{nullptr};
};

// The phase reset (syncPhases): the next buffer starts every channel's accumulator and the
// sweep's at 0. Leaves the triangle directions and the sweep's frequency and direction alone.
void RequestPhaseReset(Generator& generator);

// The sweep window's one-shot: at the start of the next buffer the sweep's frequency becomes
// sweepStart, oneShotActive and sweepEnabled are set; direction and phase stay.
void RequestOneShot(Generator& generator);

// Takes the pending requests; the render thread calls it at the start of every buffer.
void ApplyPendingRequests(Generator& generator);
