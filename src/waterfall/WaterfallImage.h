#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "waterfall/WaterfallColorTable.h"
#include "waterfall/WaterfallSettings.h"

class WaterfallKeptLines;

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
// - A view keeps its copy from one draw to the next (updateView): the painter notes, inside
//   each line's bracket, how far the rows have scrolled and where its newest column lies, so
//   a draw copies only the few columns that came in since the last one.
class WaterfallImage {
public:
    static constexpr std::int32_t kWidth = kWaterfallImageWidth;
    static constexpr std::int32_t kHeight = kWaterfallImageHeight;
    static constexpr std::int32_t kBytesPerPixel = 4;
    static constexpr std::int32_t kBytesPerRow = kWidth * kBytesPerPixel;
    static constexpr std::int32_t kStoreBytes = kBytesPerRow * kHeight;

    // Allocates the zeroed store and fills the colour table. `settings` must outlive the image.
    explicit WaterfallImage(const WaterfallSettings& settings);
    ~WaterfallImage();

    // The view's bounds as of its last draw, in view units (one unit per pixel). Lines arriving
    // before the first call paint nothing.
    void setBounds(double width, double height);

    // Paints `line` (`len` magnitudes of a transform of size `len`) as the column at
    // x = trunc(width - offset), one pixel per view row, after shifting each shown row left by
    // `scroll` pixels when it is positive. Rows and columns beyond the image are not painted,
    // and a row whose band reaches outside bins 0 ... len - 1 gets level index 0.
    void drawFFTLine(const double* line, std::int32_t len, std::int32_t offset, std::int32_t scroll);

    // For a picture that is copied once, after the last line (the command line's): from
    // here on a line is kept rather than painted, and finishPainting() paints those that still
    // show, each pixel as drawFFTLine would have painted it, so a line that scrolls out of the
    // picture before costs no painting. Every line logs as it comes, as ever. Lines, settings
    // and bounds may change meanwhile; nothing may copy until the painting is finished.
    void deferPainting();
    void finishPainting();

    struct Copy {
        std::uint64_t lines;  // lines completed before the copy
        bool whole;           // false: a line was being painted throughout; redraw again
    };
    // Copies the whole store, kStoreBytes, into rgba. Any thread.
    Copy copyPixels(std::uint8_t* rgba) const;
    // Copies image rows firstRow ... firstRow + rowCount - 1 (as far as the image has them)
    // into rgba, kBytesPerRow each: a view shorter than the image shows only its bottom rows.
    Copy copyRows(std::int32_t firstRow, std::int32_t rowCount, std::uint8_t* rgba) const;

    // What a view shows of the image, kept by the view from one draw to the next: the image's
    // bottom `rows` rows and left `columns` columns, rows from the top, each pixel the word
    // 0xffRRGGBB in machine order (the screen's own format, drawn without converting). Each
    // row is a ring, as the image's rows are: column x lies at (origin + x) mod columns.
    struct ViewCopy {
        std::vector<std::uint32_t> pixels;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        std::int32_t origin = 0;
        // What the pixels were brought up to; a copy that may hold part of a line is not
        // complete, and the next update copies everything again.
        bool complete = false;
        std::int64_t scrolled = 0;
        std::int64_t newestPainted = -1;
        std::uint64_t layouts = 0;
        // What the last update changed: the picture moved `moved` columns left, and the
        // columns from `firstCopied` on were copied anew (0: the whole picture).
        std::int32_t moved = 0;
        std::int32_t firstCopied = 0;
    };
    // Brings `view` up to what a view of columns x rows units shows now, as far as the image
    // has them. While the view keeps its size and its bounds, an update copies only the
    // columns that scrolled in since the last one: a few per draw instead of the whole view.
    // Set the bounds to that size first. One reader at a time (the view's thread).
    Copy updateView(ViewCopy& view, std::int32_t columns, std::int32_t rows) const;

    std::uint64_t linesPainted() const;

    const WaterfallColorTable& colorTable() const { return colors_; }

private:
    // Runs copyOnce until it ran while no line was being painted, a few times at most.
    template <typename CopyOnce>
    Copy consistentCopy(CopyOnce copyOnce) const;
    void notePlacement(double width, double height, std::int32_t shift, std::int64_t column);
    void shiftRowLeft(std::int32_t row, std::int32_t pixels);
    void setPixel(std::int32_t row, std::int32_t column, std::int32_t levelIndex, bool color);
    std::uint32_t levelWord(std::int32_t levelIndex, bool color) const;
    void paintKeptLines();
    const double* rowEdgeBins(double startHz, double endHz, double height, std::int32_t len, std::int32_t rows);
    std::atomic<std::uint32_t>* rowStart(std::int32_t row) const;

    const WaterfallSettings& settings_;
    WaterfallColorTable colors_;
    std::unique_ptr<std::atomic<std::uint32_t>[]> pixels_;
    std::unique_ptr<std::atomic<std::int32_t>[]> origins_;  // per row: where column 0 lies
    std::atomic<std::uint64_t> sequence_{0};
    // Written by the painter inside a line's bracket, for the views' copies (notePlacement).
    std::atomic<std::int64_t> scrolled_{0};
    std::atomic<std::int64_t> newestPainted_{-1};
    std::atomic<std::uint64_t> layouts_{0};
    std::unique_ptr<WaterfallKeptLines> kept_;  // while painting is deferred
    // The painter's own: the band edges of the rows, and what they were worked out for.
    struct RowLayout {
        double startHz = 0, endHz = 0, height = -1;
        std::int32_t len = 0;
        bool operator==(const RowLayout&) const = default;
    };
    RowLayout rowLayout_;
    std::array<double, kHeight + 1> rowEdgeBins_{};
    double paintedWidth_ = -1;  // the painter's own: the bounds of its last line
    double paintedHeight_ = -1;
    std::atomic<double> width_{0};
    std::atomic<double> height_{0};
};
