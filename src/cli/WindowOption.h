#pragma once

#include "cli/CommandOptions.h"
#include "spectrum/WindowFunctions.h"

// The analysers' --window value: a window's popup title, or its index in the popup.
ValueReader<WindowType> WindowValue();
