#include "waterfall/WaterfallColorTable.h"

void initColorTable(WaterfallColorTable& table)
{
    constexpr std::int32_t kFull = 255;
    for (std::int32_t i = 0; i < 256; ++i) {
        std::int32_t red = 0, green = 0, blue = 0;
        if (i <= 42) {  // black to blue
            blue = kFull * i / 43;
        } else if (i <= 86) {  // blue to cyan
            green = kFull * (i - 43) / 43;
            blue = kFull;
        } else if (i <= 119) {  // cyan to green
            green = kFull;
            blue = kFull - kFull * (i - 87) / 32;
        } else if (i <= 153) {  // green to yellow
            red = kFull * (i - 120) / 33;
            green = kFull;
        } else if (i <= 216) {  // yellow to red
            red = kFull;
            green = kFull - kFull * (i - 154) / 62;
        } else {  // red to purple
            red = kFull;
            blue = 128 * (i - 217) / 38;
        }
        table.redTable[i] = red;
        table.greenTable[i] = green;
        table.blueTable[i] = blue;
    }
}
