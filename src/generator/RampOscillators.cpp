// Sawtooth and Triangle: oscillators whose accumulator is the sample value itself.
#include <cmath>

#include "generator/GeneratorConstants.h"
#include "base/AudioFormat.h"
#include "generator/PeriodicSynthesis.h"
#include "generator/SampleArithmetic.h"

namespace {

constexpr double kDegreesPerPeriod = 360.0;
// One period of each accumulator: 2 × 32767 for the ramp, 4 × 32767 for the way up and down.
constexpr double kSawtoothPeriod = 65534.0;
constexpr double kTrianglePeriod = 131068.0;

// A bound on the accumulator's magnitude over a call: each frame moves it by at most one step,
// and wrapping or folding it back at a peak never takes it further than full scale beyond
// where it was. NaN or infinity in the accumulator or the step carries through.
double RampReach(double a, double step, int sampleCount)
{
    return std::fabs(a) + kFullScale + std::fabs(step) * (sampleCount / 2);
}

} // namespace

void AddSawtooth(std::int16_t* samples, int sampleCount, double& phaseAcc, double freq,
                 double left, double right, double phase)
{
    const double offset = ((phase + phase) * kFullScale) / kDegreesPerPeriod;
    double a = phaseAcc + offset;
    const double step = (freq / sonarith::kSampleRate) * kSawtoothPeriod;
    WithFrameAdder(RampReach(a, step, sampleCount), left, right, [&](auto frames) {
        for (int i = 0; i < sampleCount; i += 2) {
            a = a + step;
            if (a >= kFullScale)
                a = a - kSawtoothPeriod;
            // Subtracted: a falling ramp in the mix.
            frames.Add(samples + i, -(a * left), -(a * right));
        }
    });
    phaseAcc = a - offset;
}

void AddTriangle(std::int16_t* samples, int sampleCount, double& phaseAcc,
                 std::int32_t& triangleRising, double freq, double left, double right,
                 double phase)
{
    const double offset = ((phase * 4) * kFullScale) / kDegreesPerPeriod;
    double a = phaseAcc + offset;
    const double step = (freq / sonarith::kSampleRate) * kTrianglePeriod;
    std::int32_t rising = triangleRising;
    WithFrameAdder(RampReach(a, step, sampleCount), left, right, [&](auto frames) {
        for (int i = 0; i < sampleCount; i += 2) {
            // The overshoot beyond a peak is folded back, so the peaks are exact.
            if (rising != 0) {
                a = a + step;
                if (a >= kFullScale) {
                    a = kFullScale - (a - kFullScale);
                    rising = 0;
                }
            } else {
                a = a - step;
                if (a <= -kFullScale) {
                    a = -kFullScale - (a + kFullScale);
                    rising = 1;
                }
            }
            frames.Add(samples + i, a * left, a * right);
        }
    });
    phaseAcc = a - offset;
    triangleRising = rising;
}
