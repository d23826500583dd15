#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "waterfall/WaterfallColorTable.h"
#include "waterfall/WaterfallSettings.h"

// The waterfall's off-screen image: 1536 x 1024 pixels, bytes red, green, blue, alpha, row 0
// at the top, 6144 bytes per row. The engine paints one column per spectrum line into it
// with drawFFTLine() on the input queue's thread; the view copies it on the GUI thread.
//
// Hand-off between the two threads, without a lock and without the painter ever waiting:
// - Every pixel is one std::atomic<std::uint32_t> holding its four bytes in memory order.
//   The painter stores with relaxed order, the reader loads with relaxed order, so no access
//   is a data race, and a copy is a plain loop over the words.
// - Each row is kept as a ring: column x of row r lies at (origin[r] + x) mod 1536, origins
//   atomic too. Shifting a row left by s advances its origin and carries over the s pixels
//   that stay in place at the right end, so a block costs s pixel moves per row, not 1536.
//   Copies undo the rotation: what they produce is the image as described above.
// - A line is bracketed by a sequence counter (a seqlock): odd while the painter writes,
//   even when the line is complete; the count of painted lines is sequence / 2. A copy
//   notes the sequence, copies, and checks it again. When they agree (and were even) the copy
//   holds exactly the lines completed before it; otherwise it copies again, a few times at
//   most, and then reports the copy as possibly holding part of a line being painted. The
//   painter never looks at the reader; a reader that lost the race asks for the next redraw.
// - The view's bounds, which the view writes at each draw and the painter reads per line,
//   are two atomic doubles.
class WaterfallImage {
public:
    static constexpr std::int32_t kWidth = kWaterfallImageWidth;
    static constexpr std::int32_t kHeight = kWaterfallImageHeight;
    static constexpr std::int32_t kBytesPerPixel = 4;
    static constexpr std::int32_t kBytesPerRow = kWidth * kBytesPerPixel;
    static constexpr std::int32_t kStoreBytes = kBytesPerRow * kHeight;

    // Allocates the zeroed store and fills the colour table. `settings` must outlive the image.
    explicit WaterfallImage(const WaterfallSettings& settings);

    // The view's bounds as of its last draw, in view units (one unit per pixel). Lines arriving
    // before the first call paint nothing.
    void setBounds(double width, double height);

    // Paints `line` (`len` magnitudes of a transform of size `len`) as the column at
    // x = trunc(width - offset), one pixel per view row, after shifting each shown row left by
    // `scroll` pixels when it is positive. Rows and columns beyond the image are not painted,
    // and a row whose band reaches outside bins 0 ... len - 1 gets level index 0.
    void drawFFTLine(const double* line, std::int32_t len, std::int32_t offset, std::int32_t scroll);

    struct Copy {
        std::uint64_t lines;  // lines completed before the copy
        bool whole;           // false: a line was being painted throughout; redraw again
    };
    // Copies the whole store, kStoreBytes, into rgba. Any thread.
    Copy copyPixels(std::uint8_t* rgba) const;
    // Copies image rows firstRow ... firstRow + rowCount - 1 (as far as the image has them)
    // into rgba, kBytesPerRow each: a view shorter than the image shows only its bottom rows.
    Copy copyRows(std::int32_t firstRow, std::int32_t rowCount, std::uint8_t* rgba) const;

    std::uint64_t linesPainted() const;

    const WaterfallColorTable& colorTable() const { return colors_; }

private:
    void shiftRowLeft(std::int32_t row, std::int32_t pixels);
    void setPixel(std::int32_t row, std::int32_t column, std::int32_t levelIndex, bool color);
    std::atomic<std::uint32_t>* rowStart(std::int32_t row) const;

    const WaterfallSettings& settings_;
    WaterfallColorTable colors_;
    std::unique_ptr<std::atomic<std::uint32_t>[]> pixels_;
    std::unique_ptr<std::atomic<std::int32_t>[]> origins_;  // per row: where column 0 lies
    std::atomic<std::uint64_t> sequence_{0};
    std::atomic<double> width_{0};
    std::atomic<double> height_{0};
};
