/*
 * Tracks which line each picture column shows by counting references to slots. Each change of a
 * column's source goes through refer(), which keeps the counts and the free list in step. For each
 * line, newLine() comes first and place() after it, since place() refers to the newest slot.
 */
#include "waterfall/WaterfallKeptLines.h"

WaterfallKeptLines::WaterfallKeptLines(std::int32_t width, std::int32_t rows)
    : width_(width)
    , rows_(rows)
    // Every column may show a line of its own, and the newest may show nowhere yet.
    , values_(std::size_t(width + 1) * std::size_t(rows))
    , lines_(std::size_t(width + 1))
    , uses_(std::size_t(width + 1), 0)
    , sources_(std::size_t(width))
{
    for (std::int32_t slot = width; slot >= 0; --slot)
        free_.push_back(slot);
    // Negative entries can't collide with slots: column 0 is -1, column 5 is -6, and source()
    // turns them back the same way.
    for (std::int32_t c = 0; c < width; ++c)
        sources_[std::size_t(c)] = -1 - c;
}

double* WaterfallKeptLines::newLine(float minDB, float maxDB, bool color)
{
    // refer() never frees the newest slot, so one that no column shows is returned here; otherwise
    // it would be lost.
    if (newest_ >= 0 && uses_[std::size_t(newest_)] == 0)
        free_.push_back(newest_);
    newest_ = free_.back();
    free_.pop_back();
    double* values = values_.data() + std::size_t(newest_) * std::size_t(rows_);
    lines_[std::size_t(newest_)] = {minDB, maxDB, color, values};
    return values;
}

void WaterfallKeptLines::refer(std::int32_t place, std::int32_t source)
{
    std::int32_t& entry = sources_[std::size_t(place)];
    if (entry >= 0 && --uses_[std::size_t(entry)] == 0 && entry != newest_)
        free_.push_back(entry);
    if (source >= 0)
        ++uses_[std::size_t(source)];
    entry = source;
}

// The same moves as the painter's row scroll: the last `pixels` columns keep their sources.
void WaterfallKeptLines::place(std::int32_t pixels, std::int32_t column)
{
    if (pixels > 0 && pixels < width_) {
        // With width 8, origin 0 and a shift of 2, places 0 and 1 take the sources of 6 and 7.
        // Ascending k reads each place before overwriting it, even for shifts beyond half the
        // width.
        for (std::int32_t k = 0; k < pixels; ++k)
            refer((origin_ + k) % width_, sources_[std::size_t((origin_ + width_ - pixels + k) % width_)]);
        origin_ = (origin_ + pixels) % width_;
    }
    if (column >= 0 && column < width_)
        refer((origin_ + column) % width_, newest_);
}

const WaterfallKeptLines::Line* WaterfallKeptLines::source(std::int32_t x, std::int32_t* original) const
{
    const std::int32_t entry = sources_[std::size_t((origin_ + x) % width_)];
    if (entry >= 0)
        return &lines_[std::size_t(entry)];
    *original = -1 - entry;
    return nullptr;
}
