#pragma once

#include <array>
#include <cstdint>

// The waterfall's colour scale: entry i is the colour of level index i, running black, blue,
// cyan, green, yellow, red to purple.
struct WaterfallColorTable {
    std::array<std::int32_t, 256> redTable{};
    std::array<std::int32_t, 256> greenTable{};
    std::array<std::int32_t, 256> blueTable{};
};

void initColorTable(WaterfallColorTable& table);
