/*
 * Reads a window option by trying the text as a title first and then as an index.
 */
#include "cli/WindowOption.h"

#include <optional>

ValueReader<WindowType> WindowValue()
{
    return {"a window's name or its index from 0 to 9", [](std::string_view text) {
                if (const std::optional<WindowType> named = WindowTypeFromTitle(text))
                    return named;
                // The last index follows from the title table, while the wording above states 9
                // itself.
                return ParseInteger(text, 0, std::int32_t(kWindowTitles.size()) - 1);
            }};
}
