#include "generator/MersenneTwister.h"

namespace {

constexpr std::uint32_t kDefaultSeed = 4357;
constexpr std::uint32_t kSeedMultiplier = 69069;
constexpr int kMiddleWord = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;

void Seed(MersenneTwister& twister, std::uint32_t seed)
{
    twister.state[0] = seed;
    for (int k = 1; k < kTwisterWords; ++k)
        twister.state[k] = kSeedMultiplier * twister.state[k - 1];
    twister.index = kTwisterWords;
}

// Combines the upper bit of word k with the lower bits of word next, mixed into word far.
std::uint32_t Twist(std::uint32_t word, std::uint32_t next, std::uint32_t far)
{
    const std::uint32_t y = (word & kUpperMask) | (next & kLowerMask);
    // The matrix is applied when the low bit is set: all-ones mask, else none.
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
}

std::uint32_t Temper(std::uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

} // namespace

void RefillTwister(MersenneTwister& twister)
{
    if (twister.index == kTwisterWords + 1)
        Seed(twister, kDefaultSeed);
    auto& mt = twister.state;
    int k = 0;
    for (; k < kTwisterWords - kMiddleWord; ++k)
        mt[k] = Twist(mt[k], mt[k + 1], mt[k + kMiddleWord]);
    for (; k < kTwisterWords - 1; ++k)
        mt[k] = Twist(mt[k], mt[k + 1], mt[k + kMiddleWord - kTwisterWords]);
    mt[k] = Twist(mt[k], mt[0], mt[kMiddleWord - 1]);
    for (int word = 0; word < kTwisterWords; ++word)
        twister.outputs[word] = Temper(mt[word]);
    twister.index = 0;
}
