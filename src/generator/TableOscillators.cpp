// Sine, Square and Pulse: oscillators whose accumulator runs over one sine-table period.
#include "generator/GeneratorConstants.h"
#include "base/AudioFormat.h"
#include "generator/PeriodicSynthesis.h"
#include "generator/PhaseWrap.h"
#include "generator/SampleArithmetic.h"

namespace {

constexpr double kDegreesPerPeriod = 360.0;

// How a frame reads the table and adds into the mix. With a step below one period the
// accumulator never leaves [0, 10000) and, with levels whose sums stay in range, neither the
// table index nor the sums need a check; any other call takes the checked path.
struct CheckedTable : CheckedFrames {
    static double Sine(const SineTable& table, double a) { return SineAt(table, a); }
};

struct InPeriodTable : InRangeFrames {
    static double Sine(const SineTable& table, double a) { return SineInPeriod(table, a); }
};

template <typename Arithmetic, typename Frame>
double RunFrames(std::int16_t* samples, int sampleCount, double a, double step, Frame& frame)
{
    for (int i = 0; i < sampleCount; i += 2) {
        a = a + step;
        const bool wrapped = a >= kTablePeriod;
        if (wrapped)
            a = a - kTablePeriod;
        frame(Arithmetic{}, samples + i, a, wrapped);
    }
    return a;
}

// Runs the shared accumulator over the buffer and calls frame(arithmetic, samples, a,
// wrapped) for every frame, wrapped telling whether the accumulator passed the end of the
// period on it. Every waveform's contributions are at most full scale times its levels.
template <typename Frame>
void RunTableOscillator(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
                        double left, double right, double phase, Frame frame)
{
    const double offset = (phase * kTablePeriod) / kDegreesPerPeriod;
    double a = WrapPeriod(phaseAcc + offset, kTablePeriod);
    if (sampleCount > 0) {
        const double step = (freq * kTablePeriod) / sonarith::kSampleRate;
        if (step >= 0.0 && step < kTablePeriod && SumsStayInRange(kFullScale, left, right))
            a = RunFrames<InPeriodTable>(samples, sampleCount, a, step, frame);
        else
            a = RunFrames<CheckedTable>(samples, sampleCount, a, step, frame);
    }
    phaseAcc = WrapPeriod(a - offset, kTablePeriod);
}

// Plus and minus full scale at the channel's levels, for the two-valued waveforms.
struct FullScaleLevels {
    double highLeft;
    double highRight;
    double lowLeft;
    double lowRight;
};

FullScaleLevels AtFullScale(double left, double right)
{
    return {kFullScale * left, kFullScale * right, -kFullScale * left, -kFullScale * right};
}

} // namespace

void AddSine(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq, double left,
             double right, double phase, const SineTable& table)
{
    RunTableOscillator(samples, sampleCount, phaseAcc, freq, left, right, phase,
                       [&](auto arithmetic, std::int16_t* frame, double a, bool) {
                           const double v = arithmetic.Sine(table, a);
                           arithmetic.Add(frame, v * left, v * right);
                       });
}

void AddSquare(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
               double left, double right, double phase, const SineTable& table)
{
    const FullScaleLevels levels = AtFullScale(left, right);
    RunTableOscillator(samples, sampleCount, phaseAcc, freq, left, right, phase,
                       [&](auto arithmetic, std::int16_t* frame, double a, bool) {
                           // Entries 0 and 5000 (zero or a hair below) count as low.
                           const bool high = arithmetic.Sine(table, a) > 0.0;
                           arithmetic.Add(frame, high ? levels.highLeft : levels.lowLeft,
                                          high ? levels.highRight : levels.lowRight);
                       });
}

void AddPulse(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq, double left,
              double right, double phase)
{
    const FullScaleLevels levels = AtFullScale(left, right);
    RunTableOscillator(samples, sampleCount, phaseAcc, freq, left, right, phase,
                       [&](auto arithmetic, std::int16_t* frame, double, bool wrapped) {
                           // One low frame per period, where the accumulator wraps.
                           arithmetic.Add(frame, wrapped ? levels.lowLeft : levels.highLeft,
                                          wrapped ? levels.lowRight : levels.highRight);
                       });
}
