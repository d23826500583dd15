// Sine, Square and Pulse: oscillators whose accumulator runs over one sine-table period.
#include "generator/GeneratorConstants.h"
#include "generator/PeriodicSynthesis.h"
#include "generator/PhaseWrap.h"
#include "generator/SampleArithmetic.h"

namespace {

constexpr double kDegreesPerPeriod = 360.0;

// Runs the shared accumulator over the buffer and calls frame(samples, a, wrapped) for every
// frame, wrapped telling whether the accumulator passed the end of the period on it.
template <typename Frame>
void RunTableOscillator(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
                        double phase, Frame frame)
{
    const double offset = (phase * kTablePeriod) / kDegreesPerPeriod;
    double a = WrapPeriod(phaseAcc + offset, kTablePeriod);
    if (sampleCount > 0) {
        const double step = (freq * kTablePeriod) / kSampleRate;
        for (int i = 0; i < sampleCount; i += 2) {
            a = a + step;
            const bool wrapped = a >= kTablePeriod;
            if (wrapped)
                a = a - kTablePeriod;
            frame(samples + i, a, wrapped);
        }
    }
    phaseAcc = WrapPeriod(a - offset, kTablePeriod);
}

} // namespace

void AddSine(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq, double left,
             double right, double phase, const SineTable& table)
{
    RunTableOscillator(samples, sampleCount, phaseAcc, freq, phase,
                       [&](std::int16_t* frame, double a, bool) {
                           const double v = SineAt(table, a);
                           AccumulateFrame(frame, v * left, v * right);
                       });
}

void AddSquare(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
               double left, double right, double phase, const SineTable& table)
{
    const double highLeft = kFullScale * left;
    const double highRight = kFullScale * right;
    const double lowLeft = -kFullScale * left;
    const double lowRight = -kFullScale * right;
    RunTableOscillator(samples, sampleCount, phaseAcc, freq, phase,
                       [&](std::int16_t* frame, double a, bool) {
                           const bool high = SineAt(table, a) > 0.0;
                           AccumulateFrame(frame, high ? highLeft : lowLeft,
                                           high ? highRight : lowRight);
                       });
}

void AddPulse(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq, double left,
              double right, double phase)
{
    const double highLeft = kFullScale * left;
    const double highRight = kFullScale * right;
    const double lowLeft = -kFullScale * left;
    const double lowRight = -kFullScale * right;
    RunTableOscillator(samples, sampleCount, phaseAcc, freq, phase,
                       [&](std::int16_t* frame, double, bool wrapped) {
                           AccumulateFrame(frame, wrapped ? lowLeft : highLeft,
                                           wrapped ? lowRight : highRight);
                       });
}
