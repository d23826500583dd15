#pragma once

#include <cstdint>
#include <vector>

// The lines of a waterfall whose painting waits until the picture is wanted, and which of
// them each column of the picture shows by then.
//
// The painter scrolls every shown row by the same amount and paints a line into one column of
// each, so one ring of column sources, scrolled and written as a row would be, tells where
// every column of every shown row came from: a kept line, or a column of the picture as it
// stood when the keeping began. A line no column refers to any more can never show again,
// and its slot is taken by the next line: at most one line per column is ever kept.
class WaterfallKeptLines {
public:
    // What a kept line needs to be painted as it would have been when it came.
    struct Line {
        float minDB = 0, maxDB = 0;
        bool color = false;
        const double* values = nullptr;  // one per shown row, from the bottom; kNoValue: none
    };
    static constexpr double kNoValue = -1.0;  // never a magnitude nor the mean of some

    // Starts keeping for pictures of `width` columns whose painter shows `rows` rows.
    WaterfallKeptLines(std::int32_t width, std::int32_t rows);

    std::int32_t rows() const { return rows_; }

    // A slot for the next line: `rows` values to fill, and its levels and scale.
    double* newLine(float minDB, float maxDB, bool color);
    // Scrolls the sources left by `pixels`, as the painter scrolls a row, and makes the newest
    // line the source of `column`, or of none when it lies outside the picture.
    void place(std::int32_t pixels, std::int32_t column);

    // Column x's source: a kept line, or nothing and the picture's column `*original`.
    const Line* source(std::int32_t x, std::int32_t* original) const;

private:
    void refer(std::int32_t place, std::int32_t source);

    std::int32_t width_;
    std::int32_t rows_;
    std::vector<double> values_;          // slot s: rows_ values from s * rows_
    std::vector<Line> lines_;
    std::vector<std::int32_t> uses_;      // per slot: the columns that show it
    std::vector<std::int32_t> free_;      // slots no column shows
    std::int32_t newest_ = -1;
    // Per column, ringed as a row is: a slot, or -1 - c for the picture's own column c.
    std::vector<std::int32_t> sources_;
    std::int32_t origin_ = 0;
};
