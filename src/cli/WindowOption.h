#pragma once

#include "cli/CommandOptions.h"
#include "dsp/WindowFunctions.h"

// The analysers' --window value: a window's popup title, or its index in the popup.
ValueReader<WindowType> WindowValue();
