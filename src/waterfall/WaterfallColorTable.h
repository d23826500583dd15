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

// A level index's colour as the image shows it: the table's entry in a colour picture, grey
// level (c, c, c) in a grey one.
struct LevelRgb {
    std::int32_t red, green, blue;
};

inline LevelRgb LevelColor(const WaterfallColorTable& table, bool color, std::int32_t index)
{
    if (!color)
        return {index, index, index};
    return {table.redTable[index], table.greenTable[index], table.blueTable[index]};
}
