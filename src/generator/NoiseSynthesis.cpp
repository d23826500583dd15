#include "generator/NoiseSynthesis.h"

#include "generator/NumericConversions.h"
#include "generator/SampleArithmetic.h"

namespace {

// White noise uses the low 15 bits of each draw, pink noise the low 16.
constexpr std::uint32_t kWhiteBits = 32768;
constexpr std::uint32_t kPinkBits = 65536;
constexpr double kPinkCentre = 32768.0;
constexpr double kWhiteInputScale = 1.0 / 32768;

constexpr double kStage1Feedback = 0.99765;
constexpr double kStage1Gain = 0.099046;
constexpr double kStage2Feedback = 0.963;
constexpr double kStage2Gain = 0.2965164;
constexpr double kStage3Feedback = 0.57;
constexpr double kStage3Gain = 1.0526913;
constexpr double kDirectGain = 0.1848;
constexpr double kOutputGain = 0.17;

constexpr double kSampleScale = 32768.0;
constexpr std::int64_t kPinkLimit = 32767;

void AddWhite(std::int16_t* samples, int sampleCount, double left, double right,
              MersenneTwister& twister)
{
    for (int i = 0; i < sampleCount; i += 2) {
        const double drawnLeft = static_cast<double>(NextRandom(twister) % kWhiteBits);
        const double drawnRight = static_cast<double>(NextRandom(twister) % kWhiteBits);
        AccumulateFrame(samples + i, drawnLeft * left, drawnRight * right);
    }
}

std::int64_t PinkContribution(double value, double level)
{
    std::int64_t contribution = TruncateToInt<std::int64_t>((value * level) * kSampleScale);
    if (contribution > kPinkLimit)
        contribution = kPinkLimit;
    if (contribution < -kPinkLimit)
        contribution = -kPinkLimit;
    return contribution;
}

void AddPink(std::int16_t* samples, int sampleCount, double left, double right,
             MersenneTwister& twister, PinkFilter& filter)
{
    double stage1 = filter.stage1;
    double stage2 = filter.stage2;
    double stage3 = filter.stage3;
    for (int i = 0; i < sampleCount; i += 2) {
        const std::uint32_t u = NextRandom(twister) % kPinkBits;
        const double x = (static_cast<double>(u) - kPinkCentre) * kWhiteInputScale;
        stage1 = x * kStage1Gain + stage1 * kStage1Feedback;
        stage2 = x * kStage2Gain + stage2 * kStage2Feedback;
        stage3 = x * kStage3Gain + stage3 * kStage3Feedback;
        const double pink = (x * kDirectGain + ((stage2 + stage1) + stage3)) * kOutputGain;
        AccumulateIntegerSample(samples[i], PinkContribution(pink, left));
        AccumulateIntegerSample(samples[i + 1], PinkContribution(pink, right));
    }
    filter.stage1 = stage1;
    filter.stage2 = stage2;
    filter.stage3 = stage3;
}

} // namespace

void AddNoise(std::int16_t* samples, int sampleCount, int kind, double left, double right,
              MersenneTwister& twister, PinkFilter& filter)
{
    if (kind == kNoisePink)
        AddPink(samples, sampleCount, left, right, twister, filter);
    else
        AddWhite(samples, sampleCount, left, right, twister);
}
