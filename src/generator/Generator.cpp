/*
 * Builds the sine table and passes the main thread's requests to the render thread through flags.
 */
#include "generator/Generator.h"

Generator::Generator()
{
    BuildSineTable(sineTable);
}

void RequestPhaseReset(Generator& generator)
{
    generator.pending.phaseReset.store(true, std::memory_order_release);
}

void RequestOneShot(Generator& generator)
{
    ++generator.oneShotRequests;
    generator.pending.oneShot.store(true, std::memory_order_release);
}

void ApplyPendingRequests(Generator& generator)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // The exchange reads and clears the flag in one step, so a request raised just afterwards is
    // kept for the next buffer; several raised before it count as one.
    if (generator.pending.phaseReset.exchange(false, std::memory_order_acquire)) {
        for (auto& accumulator : generator.bank.phaseAcc)
            accumulator.store(0.0, relaxed);
        generator.sweepState.sweepPhaseAcc.store(0.0, relaxed);
    }
    if (generator.pending.oneShot.exchange(false, std::memory_order_acquire)) {
        // Reads the sweep's start when the request is taken, not when it was made.
        generator.sweepState.sweepFreq.store(generator.sweepSettings.sweepStart.load(relaxed),
                                             relaxed);
        generator.sweepState.oneShotActive.store(1, relaxed);
        generator.sweepSettings.sweepEnabled.store(1, relaxed);
    }
}
