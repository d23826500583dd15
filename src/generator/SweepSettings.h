#pragma once

#include <atomic>
#include <cstdint>

// The sweep voice's settings, written by the sweep window on the main thread and read by the
// render thread once per buffer; the sweep itself clears sweepEnabled at the end of a
// one-shot. All zero at first: the sweep is off until its window loads its settings.
struct SweepSettings {
    std::atomic<double> sweepStart{0.0};           // Hz
    std::atomic<double> sweepEnd{0.0};             // Hz; upward when above sweepStart
    std::atomic<double> sweepRate{0.0};            // Hz per second, or the logarithmic rate
    std::atomic<double> sweepAmplitudeLeft{0.0};   // 1 = full scale
    std::atomic<double> sweepAmplitudeRight{0.0};
    std::atomic<std::int32_t> sweepEnabled{0};     // plays, and counts as a voice
    std::atomic<std::int32_t> sweepLeftEnabled{0}; // 0: the left amplitude is taken as 0
    std::atomic<std::int32_t> sweepRightEnabled{0};
    std::atomic<std::int32_t> sweepReverse{0};     // turn at the end instead of jumping back
    std::atomic<std::int32_t> sweepLog{0};         // logarithmic instead of linear steps
};

// The sweep's running state. The render thread loads it at the start of each buffer's sweep
// and stores it at the end; the main thread asks for changes through RequestPhaseReset and
// RequestOneShot (Generator.h), which the render thread applies at the start of its next
// buffer. Atomic so that the main thread may read it at any time.
struct SweepState {
    std::atomic<double> sweepPhaseAcc{0.0};      // 0 ≤ value < 10000, one sine period
    std::atomic<double> sweepFreq{0.0};          // current frequency, Hz
    std::atomic<std::int32_t> sweepDirection{0}; // 0 outbound, 1 returning; others count as 0
    std::atomic<std::int32_t> oneShotActive{0};  // the sweep switches itself off after one pass
};
