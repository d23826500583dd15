#pragma once

#include <string_view>

#include "spectrum/WindowFunctions.h"

// The analysers' --window value: a window's popup title, or its index in the popup.
bool ParseWindowOption(std::string_view text, WindowType& window);
