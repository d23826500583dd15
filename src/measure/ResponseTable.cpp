/*
 * Samples a sweep's response into rows at evenly spaced fractions of an octave, writes rows as CSV
 * and reads them back. Writer and reader share one header string and the same seven columns, so a
 * change of column has to be made in both. An absent harmonic travels as an empty cell and comes
 * back as no value.
 */
#include "measure/ResponseTable.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "measure/JsonWriter.h"

namespace {

using sonarith::measure::SweepResponse;

constexpr double kPointsPerOctave = 24;
constexpr std::string_view kHeader = "frequency_hz,magnitude_db,phase_deg,hd2_db,hd3_db,hd4_db,hd5_db";

// The cells of one CSV line; an empty cell is no value.
std::vector<std::optional<double>> Cells(std::string_view line)
{
    std::vector<std::optional<double>> cells;
    while (true) {
        const std::size_t comma = line.find(',');
        const std::string_view cell = line.substr(0, comma);
        double value = 0;
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        // The whole cell has to be a number: "12x" converts in part and still counts as no value.
        cells.push_back(!cell.empty() && error == std::errc() && end == cell.data() + cell.size()
                            ? std::optional<double>(value)
                            : std::nullopt);
        if (comma == std::string_view::npos)
            return cells;
        line.remove_prefix(comma + 1);
    }
}

} // namespace

std::vector<ResponseRow> ResponseRows(const SweepResponse& response, double startHz, double endHz)
{
    std::vector<ResponseRow> rows;
    // 20 Hz to 20 kHz is 9.97 octaves, or 239.2 steps, giving 240 rows, the last near 19.9 kHz and
    // not at the end itself. The tolerance keeps the final row when a whole number of steps
    // computes slightly low.
    const auto count = std::size_t(std::floor(kPointsPerOctave * std::log2(endHz / startHz) + 1e-9)) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double hz = startHz * std::exp2(double(i) / kPointsPerOctave);
        const std::complex<double> linear = response.Linear(hz);
        ResponseRow row{hz, 20 * std::log10(std::abs(linear)), std::arg(linear) * 180 / std::numbers::pi, {}};
        // With an end of 20 kHz, HD2 is filled up to 10 kHz and HD5 up to 4 kHz. Slot k - 2 holds
        // harmonic k.
        for (int k = 2; k <= SweepResponse::kHighestHarmonic; ++k)
            if (k * hz <= endHz)
                row.harmonicDb[k - 2] = 20 * std::log10(response.HarmonicRelative(k, hz));
        rows.push_back(row);
    }
    return rows;
}

std::string ResponseCsv(const std::vector<ResponseRow>& rows)
{
    std::string csv = std::string(kHeader) + '\n';
    for (const ResponseRow& row : rows) {
        csv += NumberText(row.hz) + ',' + NumberText(row.magnitudeDb) + ',' + NumberText(row.phaseDeg);
        for (const std::optional<double>& harmonic : row.harmonicDb)
            csv += ',' + (harmonic ? NumberText(*harmonic) : std::string());
        csv += '\n';
    }
    return csv;
}

std::optional<std::vector<ResponseRow>> ParseResponseCsv(std::string_view csv)
{
    if (!csv.starts_with(kHeader))
        return std::nullopt;
    std::vector<ResponseRow> rows;
    std::size_t start = csv.find('\n');
    // A newline that ends the text has nothing after it and starts no row.
    while (start != std::string_view::npos && start + 1 < csv.size()) {
        const std::size_t end = csv.find('\n', start + 1);
        const auto cells = Cells(csv.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
        // Reading stops at the first line without seven cells, a frequency and a magnitude; the
        // rows before it are kept. A missing phase becomes 0 instead.
        if (cells.size() != 7 || !cells[0] || !cells[1])
            break;
        ResponseRow row{*cells[0], *cells[1], cells[2].value_or(0), {}};
        for (std::size_t k = 0; k < 4; ++k)
            row.harmonicDb[k] = cells[3 + k];
        rows.push_back(row);
        // After a last line without a newline this is npos, which ends the loop.
        start = end;
    }
    return rows;
}
