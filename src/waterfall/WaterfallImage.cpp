#include "waterfall/WaterfallImage.h"
#include "base/AudioFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/Log.h"
#include "waterfall/WaterfallBands.h"
#include "waterfall/WaterfallKeptLines.h"
#include "waterfall/WaterfallLevel.h"

namespace {

constexpr std::uint8_t kOpaque = 255;
constexpr int kCopyAttempts = 4;

// The value a view row shows: the mean of bins lo ... hi - 1 when the band spans two bins or
// more, bin lo alone otherwise; nothing when those bins are not all within the line.
std::optional<double> BandValue(const double* line, std::int32_t len, double lo, double hi)
{
    if (!(lo >= 0.0))  // also a bound that is not a number
        return std::nullopt;
    if (hi - lo >= 2.0) {
        if (!(hi <= len))
            return std::nullopt;
        const auto first = static_cast<std::int32_t>(lo);
        const auto end = static_cast<std::int32_t>(hi);
        double sum = 0.0;
        for (std::int32_t k = first; k < end; ++k)
            sum += line[k];
        return sum / (end - first);
    }
    if (!(lo < len))
        return std::nullopt;
    return line[static_cast<std::int32_t>(lo)];
}

std::uint32_t PixelWord(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    const std::array<std::uint8_t, 4> bytes = {std::uint8_t(red), std::uint8_t(green),
                                               std::uint8_t(blue), kOpaque};
    return std::bit_cast<std::uint32_t>(bytes);
}

std::uint8_t* CopyWords(const std::atomic<std::uint32_t>* begin, const std::atomic<std::uint32_t>* end,
                        std::uint8_t* out)
{
    for (const std::atomic<std::uint32_t>* word = begin; word != end; ++word, out += sizeof(std::uint32_t)) {
        const std::uint32_t value = word->load(std::memory_order_relaxed);
        std::memcpy(out, &value, sizeof value);
    }
    return out;
}

// A stored pixel as the screen takes it: the word 0xffRRGGBB in machine order, opaque
// whatever the stored alpha (a pixel no line has reached is black).
std::uint32_t ScreenWord(std::uint32_t stored)
{
    const auto bytes = std::bit_cast<std::array<std::uint8_t, 4>>(stored);
    return 0xff000000u | std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[2];
}

} // namespace

WaterfallImage::~WaterfallImage() = default;

WaterfallImage::WaterfallImage(const WaterfallSettings& settings)
    : settings_(settings)
    , pixels_(new std::atomic<std::uint32_t>[std::size_t{kWidth} * kHeight]())
    , origins_(new std::atomic<std::int32_t>[kHeight]())
{
    sonarith::Log("colorSpaceName: %s", "NSCalibratedRGBColorSpace");
    sonarith::Log("bitsPerPixel: %d", kBytesPerPixel * 8);
    sonarith::Log("bytesPerRow: %d", kBytesPerRow);
    sonarith::Log("bytesPerPlane: %d", kStoreBytes);
    sonarith::Log("numberOfPlanes: %d", 1);
    sonarith::Log("bitmapData: %x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pixels_.get())));
    initColorTable(colors_);
}

void WaterfallImage::setBounds(double width, double height)
{
    width_.store(width, std::memory_order_relaxed);
    height_.store(height, std::memory_order_relaxed);
}

void WaterfallImage::drawFFTLine(const double* line, std::int32_t len, std::int32_t offset,
                                 std::int32_t scroll)
{
    float minValue = 9999999.0f, maxValue = 0.0f;
    double minPercent = 999.0, maxPercent = 0.0;

    const double width = width_.load(std::memory_order_relaxed);
    const double height = height_.load(std::memory_order_relaxed);
    if (height > 0.0) {
        const double startHz = settings_.startHz.load(std::memory_order_relaxed);
        const double endHz = settings_.endHz.load(std::memory_order_relaxed);
        const float minDB = settings_.minDB.load(std::memory_order_relaxed);
        const float maxDB = settings_.maxDB.load(std::memory_order_relaxed);
        const bool color = settings_.colorPlot.load(std::memory_order_relaxed) != 0;

        const double column = std::trunc(width - offset);
        const bool columnInImage = column >= 0.0 && column < kWidth;
        const std::int32_t shift = std::min(scroll, kWidth);
        // Rows of a view taller than the image fall outside it and are left alone.
        const auto rows = static_cast<std::int32_t>(std::min(std::ceil(height), double(kHeight)));
        const double* const edges = rowEdgeBins(startHz, endHz, height, len, rows);
        const auto band = [&](std::int32_t i) { return BandValue(line, len, edges[i], edges[i + 1]); };

        const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        notePlacement(width, height, shift, columnInImage ? static_cast<std::int64_t>(column) : -1);

        if (kept_) {
            if (kept_->rows() != rows) {
                paintKeptLines();
                kept_ = std::make_unique<WaterfallKeptLines>(kWidth, rows);
            }
            // The percentage grows (or falls) with the value: the line's extremes are those of
            // its smallest and largest values, as far as the level's logarithm sees them.
            double* const values = kept_->newLine(minDB, maxDB, color);
            double lowest = HUGE_VAL, highest = -HUGE_VAL;
            for (std::int32_t i = 0; i < rows; ++i) {
                const std::optional<double> value = band(i);
                values[i] = value ? *value : WaterfallKeptLines::kNoValue;
                if (!value)
                    continue;
                minValue = std::min(minValue, static_cast<float>(*value));
                maxValue = std::max(maxValue, static_cast<float>(*value));
                lowest = std::min(lowest, std::max(1.0, *value));
                highest = std::max(highest, std::max(1.0, *value));
            }
            if (lowest <= highest) {
                const double a = MagnitudePercentOfRange(lowest, minDB, maxDB);
                const double b = MagnitudePercentOfRange(highest, minDB, maxDB);
                minPercent = std::min({minPercent, a, b});
                maxPercent = std::max({maxPercent, a, b});
            }
            kept_->place(shift, columnInImage ? static_cast<std::int32_t>(column) : -1);
        } else {
            for (std::int32_t i = 0; i < rows; ++i) {
                std::int32_t levelIndex = 0;
                if (const std::optional<double> value = band(i)) {
                    const double percent = MagnitudePercentOfRange(*value, minDB, maxDB);
                    levelIndex = LevelIndex(percent);
                    minValue = std::min(minValue, static_cast<float>(*value));
                    maxValue = std::max(maxValue, static_cast<float>(*value));
                    minPercent = std::min(minPercent, percent);
                    maxPercent = std::max(maxPercent, percent);
                }
                const std::int32_t row = kHeight - 1 - i;
                if (shift > 0)
                    shiftRowLeft(row, shift);
                if (columnInImage)
                    setPixel(row, static_cast<std::int32_t>(column), levelIndex, color);
            }
        }

        sequence_.store(sequence + 2, std::memory_order_release);
    }
    sonarith::Log("minSum:%g  maxSum:%g  minV:%g  maxV:%g", double(minValue), double(maxValue), minPercent,
        maxPercent);
}

// Row i's band runs from bin edges[i] to bin edges[i + 1], the same for every line until the
// range, the height or the transform size changes.
const double* WaterfallImage::rowEdgeBins(double startHz, double endHz, double height, std::int32_t len,
                                          std::int32_t rows)
{
    const RowLayout layout{startHz, endHz, height, len};
    if (!(layout == rowLayout_)) {
        const double binHz = sonarith::kSampleRate / len;
        const double rowHz = RowHz(startHz, endHz, height);
        for (std::int32_t i = 0; i <= rows; ++i)
            rowEdgeBins_[std::size_t(i)] = std::trunc(RowEdgeHz(i, rowHz, startHz) / binHz);
        rowLayout_ = layout;
    }
    return rowEdgeBins_.data();
}

void WaterfallImage::deferPainting()
{
    if (!kept_)
        kept_ = std::make_unique<WaterfallKeptLines>(kWidth, 0);
}

void WaterfallImage::finishPainting()
{
    if (kept_)
        paintKeptLines();
    kept_.reset();
}

// Each shown row anew, left to right: a column a kept line shows gets that line's pixel, any
// other the pixel the row held in the column it came from; the ring starts at 0 again.
void WaterfallImage::paintKeptLines()
{
    std::array<std::uint32_t, kWidth> held;
    for (std::int32_t i = 0; i < kept_->rows(); ++i) {
        const std::int32_t row = kHeight - 1 - i;
        std::atomic<std::uint32_t>* const ring = rowStart(row);
        const std::int32_t origin = origins_[row].load(std::memory_order_relaxed);
        for (std::int32_t x = 0; x < kWidth; ++x)
            held[std::size_t(x)] = ring[(origin + x) % kWidth].load(std::memory_order_relaxed);
        for (std::int32_t x = 0; x < kWidth; ++x) {
            std::int32_t original = 0;
            std::uint32_t word;
            if (const WaterfallKeptLines::Line* line = kept_->source(x, &original)) {
                const double value = line->values[i];
                const std::int32_t levelIndex = value == WaterfallKeptLines::kNoValue
                    ? 0
                    : LevelIndex(MagnitudePercentOfRange(value, line->minDB, line->maxDB));
                word = levelWord(levelIndex, line->color);
            } else {
                word = held[std::size_t(original)];
            }
            ring[x].store(word, std::memory_order_relaxed);
        }
        origins_[row].store(0, std::memory_order_relaxed);
    }
}

// Where the views' copies stand (updateView): columns scrolled in all, and the newest painted
// column counted from the start of the scrolling, which grows line by line as the engine
// paints. Bounds that change, or a column painted left of an earlier one, make the next
// update copy everything again.
void WaterfallImage::notePlacement(double width, double height, std::int32_t shift, std::int64_t column)
{
    bool placedAnew = width != paintedWidth_ || height != paintedHeight_;
    paintedWidth_ = width;
    paintedHeight_ = height;
    const std::int64_t scrolled = scrolled_.load(std::memory_order_relaxed) + std::max(shift, 0);
    scrolled_.store(scrolled, std::memory_order_relaxed);
    if (column >= 0) {
        const std::int64_t painted = scrolled + column;
        placedAnew = placedAnew || painted <= newestPainted_.load(std::memory_order_relaxed);
        newestPainted_.store(painted, std::memory_order_relaxed);
    }
    if (placedAnew)
        layouts_.store(layouts_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

std::atomic<std::uint32_t>* WaterfallImage::rowStart(std::int32_t row) const
{
    return pixels_.get() + std::size_t(row) * kWidth;
}

// Column x moves to x - pixels for x >= pixels; the last `pixels` columns keep their contents.
// In the ring that is a new origin, plus those columns copied to the places that come round
// to the right end. Ascending order is safe: a place is written only after it was read.
void WaterfallImage::shiftRowLeft(std::int32_t row, std::int32_t pixels)
{
    if (pixels >= kWidth)
        return;
    std::atomic<std::uint32_t>* const ring = rowStart(row);
    const std::int32_t origin = origins_[row].load(std::memory_order_relaxed);
    for (std::int32_t k = 0; k < pixels; ++k) {
        const std::uint32_t kept = ring[(origin + kWidth - pixels + k) % kWidth].load(std::memory_order_relaxed);
        ring[(origin + k) % kWidth].store(kept, std::memory_order_relaxed);
    }
    origins_[row].store((origin + pixels) % kWidth, std::memory_order_relaxed);
}

std::uint32_t WaterfallImage::levelWord(std::int32_t levelIndex, bool color) const
{
    const LevelRgb rgb = LevelColor(colors_, color, levelIndex);
    return PixelWord(rgb.red, rgb.green, rgb.blue);
}

void WaterfallImage::setPixel(std::int32_t row, std::int32_t column, std::int32_t levelIndex,
                              bool color)
{
    const std::int32_t origin = origins_[row].load(std::memory_order_relaxed);
    rowStart(row)[(origin + column) % kWidth].store(levelWord(levelIndex, color), std::memory_order_relaxed);
}

WaterfallImage::Copy WaterfallImage::copyPixels(std::uint8_t* rgba) const
{
    return copyRows(0, kHeight, rgba);
}

template <typename CopyOnce>
WaterfallImage::Copy WaterfallImage::consistentCopy(CopyOnce copyOnce) const
{
    std::uint64_t before = 0;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        before = sequence_.load(std::memory_order_acquire);
        copyOnce();
        std::atomic_thread_fence(std::memory_order_acquire);
        const std::uint64_t after = sequence_.load(std::memory_order_relaxed);
        if (before == after && before % 2 == 0)
            return {after / 2, true};
    }
    return {before / 2, false};
}

WaterfallImage::Copy WaterfallImage::copyRows(std::int32_t firstRow, std::int32_t rowCount,
                                              std::uint8_t* rgba) const
{
    const std::int32_t first = std::clamp(firstRow, 0, kHeight);
    const std::int32_t end = std::clamp(std::int64_t{firstRow} + rowCount, std::int64_t{first},
                                        std::int64_t{kHeight});
    return consistentCopy([&] {
        std::uint8_t* out = rgba;
        for (std::int32_t row = first; row < end; ++row) {
            const std::atomic<std::uint32_t>* const ring = rowStart(row);
            const std::int32_t origin = origins_[row].load(std::memory_order_relaxed);
            out = CopyWords(ring + origin, ring + kWidth, out);
            out = CopyWords(ring, ring + origin, out);
        }
    });
}

WaterfallImage::Copy WaterfallImage::updateView(ViewCopy& view, std::int32_t columns, std::int32_t rows) const
{
    columns = std::clamp(columns, 0, kWidth);
    rows = std::clamp(rows, 0, kHeight);
    const bool sameSize = view.columns == columns && view.rows == rows;
    if (!sameSize)
        view.pixels.assign(std::size_t(columns) * std::size_t(rows), 0);

    std::int64_t scrolled = 0, newestPainted = 0;
    std::uint64_t layouts = 0;
    std::int32_t origin = 0, moved = 0, first = 0;
    const Copy copy = consistentCopy([&] {
        scrolled = scrolled_.load(std::memory_order_relaxed);
        newestPainted = newestPainted_.load(std::memory_order_relaxed);
        layouts = layouts_.load(std::memory_order_relaxed);
        // Since the last update, at this size, every column moved left by what the lines
        // scrolled; what changed lies right of the columns the view had and of the newest
        // column painted then. Only that is copied, in each row's ring to the places of the
        // columns that left.
        const std::int64_t firstChanged = std::min(view.scrolled + columns, view.newestPainted + 1) - scrolled;
        const bool onlyNewColumns = view.complete && sameSize && layouts == view.layouts && firstChanged > 0;
        first = onlyNewColumns ? std::int32_t(std::min<std::int64_t>(firstChanged, columns)) : 0;
        moved = onlyNewColumns ? std::int32_t(scrolled - view.scrolled) : 0;
        origin = onlyNewColumns ? (view.origin + moved) % columns : 0;
        for (std::int32_t r = 0; r < rows; ++r) {
            const std::int32_t row = kHeight - rows + r;
            const std::atomic<std::uint32_t>* const ring = rowStart(row);
            const std::int32_t imageOrigin = origins_[row].load(std::memory_order_relaxed);
            std::uint32_t* const out = view.pixels.data() + std::size_t(r) * std::size_t(columns);
            // In runs that neither ring wraps within: three at most.
            for (std::int32_t x = first; x < columns;) {
                const std::int32_t source = (imageOrigin + x) % kWidth;
                const std::int32_t target = (origin + x) % columns;
                const std::int32_t run = std::min({columns - x, kWidth - source, columns - target});
                for (std::int32_t k = 0; k < run; ++k)
                    out[target + k] = ScreenWord(ring[source + k].load(std::memory_order_relaxed));
                x += run;
            }
        }
    });
    view.columns = columns;
    view.rows = rows;
    view.origin = origin;
    view.complete = copy.whole;
    view.scrolled = scrolled;
    view.newestPainted = newestPainted;
    view.layouts = layouts;
    view.moved = moved;
    view.firstCopied = first;
    return copy;
}

std::uint64_t WaterfallImage::linesPainted() const
{
    return sequence_.load(std::memory_order_acquire) / 2;
}
