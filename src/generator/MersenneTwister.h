#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

// MT19937 as published by Matsumoto and Nishimura in 1998: 624 words of state, 32-bit
// outputs. It is never seeded explicitly: the first draw seeds it with 4357 by the 1998
// routine (word 0 is the seed, word k is 69069 × word k-1 modulo 2^32), so every fresh
// generator produces the same sequence.
inline constexpr int kTwisterWords = 624;

struct MersenneTwister {
    std::array<std::uint32_t, kTwisterWords> state{};
    // The state's words tempered, the outputs in order; tempered together after each twist
    // because one loop over all of them is much faster than one word at a time.
    std::array<std::uint32_t, kTwisterWords> outputs{};
    // Next output; kTwisterWords + 1 means not seeded yet.
    int index = kTwisterWords + 1;
};

// Seeds the generator when it has never been, generates the next 624 words and tempers them.
void RefillTwister(MersenneTwister& twister);

// The next 32-bit output.
inline std::uint32_t NextRandom(MersenneTwister& twister)
{
    if (twister.index >= kTwisterWords) [[unlikely]]
        RefillTwister(twister);
    return twister.outputs[static_cast<std::size_t>(twister.index++)];
}

// The next outputs in order, as many of the next count as the twister holds ready (at least
// one when count is positive): a synthesizer's loop reads them straight from the tempered
// words instead of one call per draw. The caller uses every one it is given.
inline std::span<const std::uint32_t> TakeRandoms(MersenneTwister& twister, int count)
{
    if (twister.index >= kTwisterWords) [[unlikely]]
        RefillTwister(twister);
    const int taken = std::min(count, kTwisterWords - twister.index);
    const std::span<const std::uint32_t> run(twister.outputs.data() + twister.index,
                                             static_cast<std::size_t>(std::max(taken, 0)));
    twister.index += static_cast<int>(run.size());
    return run;
}
