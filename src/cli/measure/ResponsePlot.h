#pragma once

#include <string>
#include <vector>

#include "measure/ResponseTable.h"

// Paints the magnitude, HD2 and HD3 over a logarithmic frequency axis into a PNG file, whole
// or not at all; false, with the reason in error, when it cannot be written.
// The axis spans startHz to endHz.
bool WriteResponsePlot(const std::string& path, const std::vector<ResponseRow>& rows, double startHz, double endHz,
                       const std::string& title, std::string& error);
