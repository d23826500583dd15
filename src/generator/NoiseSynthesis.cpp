#include "generator/NoiseSynthesis.h"

#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/GeneratorConstants.h"
#include "base/NumericConversions.h"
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

double WhiteValue(std::uint32_t draw)
{
    return static_cast<double>(draw % kWhiteBits);
}

// Every sample takes the next draw, left then right, so a run of draws covers a run of
// samples; a run that ends between the two draws of a frame leaves its right one to the next.
template <typename Frames>
void AddWhite(std::int16_t* samples, int sampleCount, double left, double right,
              MersenneTwister& twister, Frames frames)
{
    int i = 0;
    while (i < sampleCount) {
        const std::span<const std::uint32_t> draws = TakeRandoms(twister, sampleCount - i);
        std::size_t k = 0;
        for (; k + 1 < draws.size(); k += 2, i += 2)
            frames.Add(samples + i, WhiteValue(draws[k]) * left, WhiteValue(draws[k + 1]) * right);
        if (k < draws.size()) {
            // Read before the next draw refills the words the run points into.
            const double drawnLeft = WhiteValue(draws[k]);
            frames.Add(samples + i, drawnLeft * left, WhiteValue(NextRandom(twister)) * right);
            i += 2;
        }
    }
}

#if !defined(__SSE2__)
std::int64_t PinkContribution(double value, double level)
{
    std::int64_t contribution = sonarith::TruncateToInt<std::int64_t>((value * level) * kSampleScale);
    if (contribution > kPinkLimit)
        contribution = kPinkLimit;
    if (contribution < -kPinkLimit)
        contribution = -kPinkLimit;
    return contribution;
}
#endif

// Adds the filtered value at each side's level: truncated toward zero, limited to ±32767 and
// added in integer arithmetic, low 16 bits kept.
void AddPinkFrame(std::int16_t* frame, double pink, double left, double right)
{
#if defined(__SSE2__)
    // Both sides in one vector. Limiting before truncating gives the same integers, once NaN
    // (whose truncation is 0) is made 0; within the limits the 16-bit packing is exact.
    constexpr double kLimit = static_cast<double>(kPinkLimit);
    __m128d scaled = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(pink), _mm_set_pd(right, left)),
                                _mm_set1_pd(kSampleScale));
    scaled = _mm_and_pd(scaled, _mm_cmpord_pd(scaled, scaled));
    scaled = _mm_min_pd(_mm_max_pd(scaled, _mm_set1_pd(-kLimit)), _mm_set1_pd(kLimit));
    const __m128i limited = _mm_cvttpd_epi32(scaled);
    std::int32_t pair;
    std::memcpy(&pair, frame, sizeof pair);
    pair = _mm_cvtsi128_si32(
        _mm_add_epi16(_mm_cvtsi32_si128(pair), _mm_packs_epi32(limited, limited)));
    std::memcpy(frame, &pair, sizeof pair);
#else
    AccumulateIntegerSample(frame[0], PinkContribution(pink, left));
    AccumulateIntegerSample(frame[1], PinkContribution(pink, right));
#endif
}

void AddPink(std::int16_t* samples, int sampleCount, double left, double right,
             MersenneTwister& twister, PinkFilter& filter)
{
    double stage1 = filter.stage1;
    double stage2 = filter.stage2;
    double stage3 = filter.stage3;
    int i = 0;
    while (i < sampleCount) {
        // One draw per frame.
        const int framesLeft = (sampleCount - i + 1) / 2;
        for (const std::uint32_t draw : TakeRandoms(twister, framesLeft)) {
            const std::uint32_t u = draw % kPinkBits;
            const double x = (static_cast<double>(u) - kPinkCentre) * kWhiteInputScale;
            stage1 = x * kStage1Gain + stage1 * kStage1Feedback;
            stage2 = x * kStage2Gain + stage2 * kStage2Feedback;
            stage3 = x * kStage3Gain + stage3 * kStage3Feedback;
            const double pink = (x * kDirectGain + ((stage2 + stage1) + stage3)) * kOutputGain;
            AddPinkFrame(samples + i, pink, left, right);
            i += 2;
        }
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
        WithFrameAdder(kFullScale, left, right, [&](auto frames) {
            AddWhite(samples, sampleCount, left, right, twister, frames);
        });
}
