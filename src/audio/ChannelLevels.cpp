#include "audio/ChannelLevels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kFullScale = 32768.0;
}

void MeasureLevels(const std::int16_t* samples, std::uint32_t frames, std::uint32_t channels,
                   std::span<ChannelLevel> levels)
{
    const std::uint32_t measured = std::min<std::uint32_t>(channels, std::uint32_t(levels.size()));
    for (std::uint32_t channel = 0; channel < measured; ++channel) {
        // Summed as whole numbers (a square is at most 2^30): exact, and unlike a chain of
        // floating-point additions free to run several lanes at once.
        std::int64_t sumOfSquares = 0;
        int peak = 0;
        for (std::uint32_t frame = 0; frame < frames; ++frame) {
            const int sample = samples[std::size_t(frame) * channels + channel];
            sumOfSquares += sample * sample;
            peak = std::max(peak, std::abs(sample));
        }
        const double rms = frames == 0 ? 0.0 : std::sqrt(double(sumOfSquares) / frames);
        levels[channel].averagePower = float(rms / kFullScale);
        levels[channel].peakPower = float(peak / kFullScale);
    }
}

float LeftPeakLevel(const StreamQueue* queue)
{
    // Room for four channels; a failed reading leaves the space as it was: zero.
    std::array<ChannelLevel, 4> levels{};
    if (queue)
        queue->GetCurrentLevels(levels);
    return levels[0].peakPower;
}
