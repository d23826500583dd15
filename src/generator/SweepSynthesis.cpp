#include "generator/SweepSynthesis.h"
#include "base/AudioFormat.h"

#include <algorithm>

#include "generator/GeneratorConstants.h"
#include "generator/PhaseWrap.h"
#include "generator/SampleArithmetic.h"

namespace {

// In logarithmic mode the frequency grows by this fraction of itself × the rate per second.
constexpr double kLogFactor = 0.00046417;
// At or below this frequency the logarithmic step is the fixed low step, so a sweep from 0 Hz
// still moves.
constexpr double kLowLogFrequency = 1.0;

constexpr std::int32_t kOutbound = 0;
constexpr std::int32_t kReturning = 1;

struct SweepPass {
    SweepState& state;
    SweepSettings& settings;
    double start;
    double end;
    bool upward;
    bool reverse;
    bool voicing = true;

    // A one-shot ends when the pass it plays is complete.
    void EndOneShotIfActive()
    {
        if (state.oneShotActive.load(std::memory_order_relaxed) == 0)
            return;
        settings.sweepEnabled.store(0, std::memory_order_relaxed);
        state.oneShotActive.store(0, std::memory_order_relaxed);
        voicing = false;
    }

    // Moves the frequency one frame's step in the current direction, turning or jumping back
    // when it passes a limit. Equality never passes a limit.
    void Move(double& freq, std::int32_t& direction, double step)
    {
        if (direction == kOutbound) {
            freq = upward ? freq + step : freq - step;
            if (upward ? freq > end : freq < end) {
                if (reverse) {
                    direction = kReturning;
                } else {
                    freq = start;
                    EndOneShotIfActive();
                }
            }
        } else if (direction == kReturning) {
            freq = upward ? freq - step : freq + step;
            if (upward ? freq < start : freq > start) {
                if (!reverse)
                    freq = end;
                direction = kOutbound;
                EndOneShotIfActive();
            }
        } else {
            direction = kOutbound;
        }
    }
};

} // namespace

void AddSweep(std::int16_t* samples, int sampleCount, SweepState& state, SweepSettings& settings,
              const SineTable& table, double start, double end, double rate,
              double amplitudeLeft, double amplitudeRight)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    if (settings.sweepEnabled.load(relaxed) == 0)
        return;
    const double left = settings.sweepLeftEnabled.load(relaxed) != 0 ? amplitudeLeft : 0.0;
    const double right = settings.sweepRightEnabled.load(relaxed) != 0 ? amplitudeRight : 0.0;
    const bool logarithmic = settings.sweepLog.load(relaxed) != 0;
    SweepPass pass{state, settings, start, end, end > start,
                   settings.sweepReverse.load(relaxed) != 0};

    double a = state.sweepPhaseAcc.load(relaxed);
    double freq = state.sweepFreq.load(relaxed);
    std::int32_t direction = state.sweepDirection.load(relaxed);

    const int count = std::min(sampleCount, kMaxSweepSamples);
    const double linearStep = rate / sonarith::kSampleRate;
    const double lowLogStep = (kLogFactor * rate) / sonarith::kSampleRate;
    double step = linearStep;
    // The table's entries never exceed full scale.
    WithFrameAdder(kFullScale, left, right, [&](auto frames) {
        for (int i = 0; i < count; i += 2) {
            if (pass.voicing) {
                // Whatever the frequency, the wrap leaves the accumulator in [0, 10000).
                a = WrapPeriod(a + (freq * kTablePeriod) / sonarith::kSampleRate, kTablePeriod);
                const double v = SineInPeriod(table, a);
                frames.Add(samples + i, left * v, v * right);
                if (logarithmic)
                    step = freq > kLowLogFrequency ? ((freq * kLogFactor) * rate) / sonarith::kSampleRate
                                                   : lowLogStep;
            }
            pass.Move(freq, direction, step);
        }
    });

    state.sweepPhaseAcc.store(a, relaxed);
    state.sweepFreq.store(freq, relaxed);
    state.sweepDirection.store(direction, relaxed);
}
