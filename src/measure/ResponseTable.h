#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/SweepResponse.h"

// One row of the response: the linear magnitude re unity and the harmonics re it (dB).
struct ResponseRow {
    double hz;
    double magnitudeDb;
    double phaseDeg;
    std::optional<double> harmonicDb[4]; // HD2 to HD5, where K × hz is within the sweep
};

// The response as `sonarith-cli measure response` tabulates it: one row per 1/24 octave from
// the start to the end frequency, and its CSV (frequency_hz, magnitude_db, phase_deg,
// hd2_db … hd5_db, a harmonic's cell empty where K × f is above the end).
std::vector<ResponseRow> ResponseRows(const sonarith::measure::SweepResponse& response, double startHz, double endHz);
std::string ResponseCsv(const std::vector<ResponseRow>& rows);

// The rows of such a CSV, as far as they read; none when its header is not the table's.
std::optional<std::vector<ResponseRow>> ParseResponseCsv(std::string_view csv);
