#pragma once

#include <cstdint>
#include <vector>

#include "base/DrawingSink.h"
#include "waterfall/WaterfallColorTable.h"

// The two scales beside the waterfall image, drawn on a drawing sink in the view's y-up
// units: the frequency scale to its left and the level legend to its right.

struct FrequencyTick {
    double hz;
    std::int32_t row;  // the view row whose band holds hz (0: the bottom row)
};

// The scale's frequencies for a view `height` rows high showing startHz (bottom) to endHz
// (top): the multiples of a round step (1, 2 or 5 times a power of ten) that keeps them at
// least minSpacing rows apart, each on the row the painter gives its frequency. None when the
// range is empty or not finite.
std::vector<FrequencyTick> FrequencyTicks(double startHz, double endHz, std::int32_t height, double minSpacing);

// The frequency scale: a tick at the right edge on the middle of each tick's row, and its
// label, on black like the image.
void DrawFrequencyScale(sonarith::DrawingSink& sink, double width, std::int32_t height, double startHz,
                        double endHz);

// The level legend: a bar running from the colour of minDB at the bottom to that of maxDB at
// the top, in the colours or grey levels the painter uses, with the two levels beside its ends
// in decibels of the bins' magnitude (LevelDecibels), whole numbers.
void DrawLevelLegend(sonarith::DrawingSink& sink, double width, std::int32_t height, float minDB, float maxDB,
                     bool color, const WaterfallColorTable& table);
