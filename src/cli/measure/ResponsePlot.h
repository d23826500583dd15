#pragma once

#include <optional>
#include <string>
#include <vector>

// One row of the response: the linear magnitude re unity and the harmonics re it (dB).
struct ResponseRow {
    double hz;
    double magnitudeDb;
    double phaseDeg;
    std::optional<double> harmonicDb[4]; // HD2 to HD5, where K × hz is within the sweep
};

// Paints the magnitude, HD2 and HD3 over a logarithmic frequency axis into a PNG file, whole
// or not at all; false, with the reason in error, when it cannot be written.
// The axis spans startHz to endHz.
bool WriteResponsePlot(const std::string& path, const std::vector<ResponseRow>& rows, double startHz, double endHz,
                       const std::string& title, std::string& error);
