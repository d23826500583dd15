/*
 * Turns a --window value into a window type, trying the titles first and then the index.
 */
#include "cli/WindowOption.h"

#include <optional>

#include "cli/OptionValues.h"

bool ParseWindowOption(std::string_view text, WindowType& window)
{
    if (const std::optional<WindowType> named = WindowTypeFromTitle(text)) {
        window = *named;
        return true;
    }
    return ParseInteger(text, 0, std::int32_t(kWindowTitles.size()) - 1, window);
}
