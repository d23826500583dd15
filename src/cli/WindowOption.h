#pragma once

#include <string_view>

#include "dsp/WindowFunctions.h"

// The analysers' --window value: a window's popup title, or its index in the popup.
bool ParseWindowOption(std::string_view text, WindowType& window);

// What --window takes, for the message about a value it cannot use.
inline constexpr const char* kWindowOptionValues = "a window's name or its index from 0 to 9";
