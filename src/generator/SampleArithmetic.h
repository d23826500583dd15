#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/NumericConversions.h"

// How every voice adds into the 16-bit mix: no saturation, a sum beyond the 16-bit range
// wraps around (the low 16 bits are kept), and each addition truncates toward zero, so the
// order in which voices are added matters in the last bit.

// The accumulation rule of the floating-point synthesizers: the old sample as a 64-bit
// float plus the contribution, truncated to a signed 32-bit integer, low 16 bits kept.
inline void AccumulateSample(std::int16_t& sample, double contribution)
{
    sample = static_cast<std::int16_t>(
        sonarith::TruncateToInt<std::int32_t>(static_cast<double>(sample) + contribution));
}

#if defined(__SSE2__)
// The old left and right samples plus the contributions, as 64-bit floats in one vector.
inline __m128d FrameSums(const std::int16_t* frame, double left, double right)
{
    std::int32_t pair;
    std::memcpy(&pair, frame, sizeof pair);
    const __m128i words = _mm_cvtsi32_si128(pair);
    const __m128i olds = _mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16);
    return _mm_add_pd(_mm_cvtepi32_pd(olds), _mm_set_pd(right, left));
}

// Stores the low 16 bits of the two 32-bit sums, left then right.
inline void StoreFrame(std::int16_t* frame, __m128i sums)
{
    const std::int32_t pair = _mm_cvtsi128_si32(_mm_shufflelo_epi16(sums, _MM_SHUFFLE(3, 2, 2, 0)));
    std::memcpy(frame, &pair, sizeof pair);
}
#endif

// The same rule for one stereo frame, left and right at once. On x86-64 both sums are added
// and truncated in one vector; a lane the vector conversion cannot convert (NaN, beyond the
// 32-bit range, or exactly -2^31) sends the frame through AccumulateSample, so the result is
// identical to two calls of it.
inline void AccumulateFrame(std::int16_t* frame, double left, double right)
{
#if defined(__SSE2__)
    const __m128i truncated = _mm_cvttpd_epi32(FrameSums(frame, left, right));
    const __m128i unconverted = _mm_cmpeq_epi32(truncated, _mm_set1_epi32(INT32_MIN));
    if ((_mm_movemask_epi8(unconverted) & 0xff) != 0) [[unlikely]] {
        AccumulateSample(frame[0], left);
        AccumulateSample(frame[1], right);
        return;
    }
    StoreFrame(frame, truncated);
#else
    AccumulateSample(frame[0], left);
    AccumulateSample(frame[1], right);
#endif
}

// AccumulateFrame for contributions whose sums are known to lie inside the 32-bit range, where
// the plain conversion is the rule itself and no lane needs checking.
inline void AccumulateFrameInRange(std::int16_t* frame, double left, double right)
{
#if defined(__SSE2__)
    StoreFrame(frame, _mm_cvttpd_epi32(FrameSums(frame, left, right)));
#else
    frame[0] = static_cast<std::int16_t>(static_cast<std::int32_t>(frame[0] + left));
    frame[1] = static_cast<std::int16_t>(static_cast<std::int32_t>(frame[1] + right));
#endif
}

// Whether a voice whose contributions are at most peak × |level| in magnitude keeps every sum
// with a 16-bit sample inside the 32-bit range. The bound leaves a wide margin (2^30 against
// 2^31 - 32768), so rounding in how a synthesizer reaches its peak never matters. NaN or
// infinite levels or peaks fail it.
inline bool SumsStayInRange(double peak, double left, double right)
{
    constexpr double kSafeContribution = 1073741824.0; // 2^30
    return peak * std::fabs(left) <= kSafeContribution &&
           peak * std::fabs(right) <= kSafeContribution;
}

// The two ways a synthesizer's loop adds its frames, as types it is instantiated with.
struct CheckedFrames {
    static void Add(std::int16_t* frame, double left, double right)
    {
        AccumulateFrame(frame, left, right);
    }
};

struct InRangeFrames {
    static void Add(std::int16_t* frame, double left, double right)
    {
        AccumulateFrameInRange(frame, left, right);
    }
};

// Runs loop(frames) with InRangeFrames when the levels pass SumsStayInRange for the voice's
// peak, else with CheckedFrames: the check is decided once per call instead of per frame.
template <typename Loop>
void WithFrameAdder(double peak, double left, double right, Loop&& loop)
{
    if (SumsStayInRange(peak, left, right))
        loop(InRangeFrames{});
    else
        loop(CheckedFrames{});
}

// Integer addition for contributions already converted (pink noise), low 16 bits kept.
inline void AccumulateIntegerSample(std::int16_t& sample, std::int64_t contribution)
{
    sample = static_cast<std::int16_t>(sample + contribution);
}

// Negation in 16-bit two's complement: -32768 stays -32768.
inline std::int16_t NegateSample(std::int16_t sample)
{
    return static_cast<std::int16_t>(-static_cast<std::int32_t>(sample));
}
