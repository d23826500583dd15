#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelLines.h"
#include "support/LogCapture.h"
#include "waterfall/WaterfallImage.h"
#include "waterfall/WaterfallLevel.h"

namespace {

struct Rgba {
    int red, green, blue, alpha;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << p.red << ", " << p.green << ", " << p.blue << ", " << p.alpha << ")";
}

// An image whose painter works on a view of the given bounds, levels 25 ... 75, grey.
struct ImageFixture {
    ImageFixture(double width, double height, double startHz = 0, double endHz = 20000)
    {
        settings.startHz = startHz;
        settings.endHz = endHz;
        settings.minDB = 25;
        settings.maxDB = 75;
        settings.colorPlot = 0;
        image.setBounds(width, height);
    }

    Rgba Pixel(int row, int column)
    {
        if (rgba.empty())
            Refresh();
        const std::uint8_t* p = &rgba[std::size_t(row) * WaterfallImage::kBytesPerRow + column * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    void Refresh()
    {
        rgba.resize(WaterfallImage::kStoreBytes);
        ASSERT_TRUE(image.copyPixels(rgba.data()).whole);
    }

    WaterfallSettings settings;
    WaterfallImage image{settings};
    std::vector<std::uint8_t> rgba;
};

// The grey pixel of level index c.
Rgba Grey(int c)
{
    return {c, c, c, 255};
}

constexpr int kBottomRow = WaterfallImage::kHeight - 1;

TEST(WaterfallColorTable, TellingEntries)
{
    WaterfallSettings settings;
    const WaterfallImage image(settings);
    const WaterfallColorTable& table = image.colorTable();
    struct Entry {
        int index, red, green, blue;
    } const entries[] = {
        {0, 0, 0, 0},       {1, 0, 0, 5},       {43, 0, 0, 255},    {86, 0, 255, 255},
        {87, 0, 255, 255},  {88, 0, 255, 248},  {119, 0, 255, 0},   {120, 0, 255, 0},
        {121, 7, 255, 0},   {153, 255, 255, 0}, {154, 255, 255, 0}, {155, 255, 251, 0},
        {216, 255, 0, 0},   {217, 255, 0, 0},   {218, 255, 0, 3},   {255, 255, 0, 128},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(table.redTable[e.index], e.red) << "entry " << e.index;
        EXPECT_EQ(table.greenTable[e.index], e.green) << "entry " << e.index;
        EXPECT_EQ(table.blueTable[e.index], e.blue) << "entry " << e.index;
    }
}

TEST(WaterfallLevel, IndicesBetweenTheTwoLevels)
{
    struct Case {
        double v;
        float minDB, maxDB;
        std::int32_t index;
    } const cases[] = {
        {0.0, 25, 75, 0},              // v <= 1: level 0, below the range
        {1.0, 25, 75, 0},
        {std::exp(12.0), 25, 75, 254},  // level 75: 100 %, and 100 x 2.55 truncates to 254
        {std::exp(8.0), 25, 75, 127},   // level 50: 50 %, 127.5 truncated
        {1e300, 25, 75, 254},           // clamped to 100 %
        {std::exp(8.0), 50, 50, 0},     // equal levels: at them, 0 / 0 counts as 0
        {std::exp(8.0) * 1.01, 50, 50, 254},  // above them: +infinity, clamped
        {std::exp(7.0), 50, 50, 0},           // below them: -infinity, clamped
        {std::nan(""), 25, 75, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelIndex(MagnitudePercentOfRange(c.v, c.minDB, c.maxDB)), c.index)
            << "v " << c.v << " levels " << c.minDB << " ... " << c.maxDB;
    EXPECT_EQ(MagnitudePercentOfRange(std::exp(8.0), 25, 75), 50.0);
    EXPECT_EQ(LevelIndex(std::nan("")), 0);
}

TEST(WaterfallImage, PaintsOneColumnOfOpaquePixelsUpToTheViewHeight)
{
    ImageFixture fixture(1536, 100);
    const std::vector<double> line(8192, std::exp(8.0));
    fixture.image.drawFFTLine(line.data(), 8192, 1, 1);
    EXPECT_EQ(fixture.image.linesPainted(), 1u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(fixture.Pixel(kBottomRow - i, 1535), Grey(127)) << "view row " << i;
    EXPECT_EQ(fixture.Pixel(kBottomRow - 100, 1535), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(fixture.Pixel(kBottomRow, 1534), (Rgba{0, 0, 0, 0}));
}

TEST(WaterfallImage, ColourPlotUsesTheTable)
{
    ImageFixture fixture(200, 4);
    fixture.settings.colorPlot = 1;
    const std::vector<double> line(1024, std::exp(12.0));
    fixture.image.drawFFTLine(line.data(), 1024, 1, 1);
    EXPECT_EQ(fixture.Pixel(kBottomRow, 199), (Rgba{255, 0, 124, 255}));  // entry 254
}

TEST(WaterfallImage, ScrollAndOffsetPlaceTheColumnsOfABlockOldestFirst)
{
    ImageFixture fixture(1536, 2);
    std::vector<double> line(1024);
    // A block of ten lines, line j at level index 10 x (j + 1), the way the engine hands them:
    // the first scrolls by ten, offsets run 10 ... 1.
    for (int j = 0; j < 10; ++j) {
        const double percent = 10.0 * (j + 1) / 2.55 + 1e-9;
        std::fill(line.begin(), line.end(), std::exp((percent / 2.0 + 25.0) / 6.25));
        fixture.image.drawFFTLine(line.data(), 1024, 10 - j, j == 0 ? 10 : 0);
    }
    EXPECT_EQ(fixture.Pixel(kBottomRow, 1525).alpha, 0);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(fixture.Pixel(kBottomRow, 1526 + j), Grey(10 * (j + 1))) << "line " << j;

    // The next block's first line moves the block ten columns left and is painted at its
    // offset; the shift leaves the last ten pixels of each image row as they were.
    std::fill(line.begin(), line.end(), 0.0);
    fixture.image.drawFFTLine(line.data(), 1024, 10, 10);
    fixture.Refresh();
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(fixture.Pixel(kBottomRow, 1516 + j), Grey(10 * (j + 1))) << "line " << j;
    EXPECT_EQ(fixture.Pixel(kBottomRow, 1526), Grey(0));
    for (int j = 1; j < 10; ++j)
        EXPECT_EQ(fixture.Pixel(kBottomRow, 1526 + j), Grey(10 * (j + 1))) << "kept " << j;
}

TEST(WaterfallImage, OnlyRowsOfTheViewAreShifted)
{
    ImageFixture fixture(1536, 3);
    const std::vector<double> line(1024, std::exp(12.0));
    fixture.image.drawFFTLine(line.data(), 1024, 1, 1);
    fixture.image.setBounds(1536, 1);
    fixture.image.drawFFTLine(line.data(), 1024, 1, 1);
    EXPECT_EQ(fixture.Pixel(kBottomRow, 1534), Grey(254));
    EXPECT_EQ(fixture.Pixel(kBottomRow - 1, 1534), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(fixture.Pixel(kBottomRow - 1, 1535), Grey(254));
}

TEST(WaterfallImage, NarrowBandsTakeOneBinAndWideBandsAverage)
{
    // 1024 points: bins of 44100 / 1024 Hz; eight rows of 2.5 bins each from 0 Hz, so the rows
    // span bins [0, 2), [2, 5), [5, 7), [7, 10): alternately two and three bins.
    const double binHz = 44100.0 / 1024;
    ImageFixture fixture(10, 8, 0, 8 * 2.5 * binHz);
    std::vector<double> line(1024, 1.0);
    line[0] = 2 * std::exp(8.0);  // row 0: mean of bins 0 and 1 is e^8, index 127
    line[2] = line[3] = std::exp(12.0);  // row 1: mean of bins 2, 3, 4 is 2/3 e^12, index 242
    fixture.image.drawFFTLine(line.data(), 1024, 1, 1);
    EXPECT_EQ(fixture.Pixel(kBottomRow, 9), Grey(127));
    EXPECT_EQ(fixture.Pixel(kBottomRow - 1, 9), Grey(242));

    // Rows narrower than two bins take bin lo alone: 64 rows over 10 bins.
    ImageFixture narrow(10, 64, 0, 10 * binHz);
    std::fill(line.begin(), line.end(), 1.0);
    line[3] = std::exp(12.0);
    narrow.image.drawFFTLine(line.data(), 1024, 1, 1);
    for (int i = 0; i < 64; ++i) {
        const int lo = int(std::trunc(float(i) * (10 * binHz / 64) / binHz));
        EXPECT_EQ(narrow.Pixel(kBottomRow - i, 9), Grey(lo == 3 ? 254 : 0)) << "row " << i;
    }
}

TEST(WaterfallImage, BandsOutsideTheLineArePaintedWithLevelZero)
{
    // Eight rows of two bins from -22050 Hz to 66150 Hz over a line of 8 bins of 5512.5 Hz:
    // rows 0 and 1 reach below bin 0, rows 2 ... 5 lie within the line, rows 6 and 7 beyond it.
    ImageFixture fixture(10, 8, -22050, 66150);
    std::vector<double> line(8, std::exp(12.0));
    fixture.image.drawFFTLine(line.data(), 8, 1, 1);
    const int expected[8] = {0, 0, 254, 254, 254, 254, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fixture.Pixel(kBottomRow - i, 9), Grey(expected[i])) << "row " << i;

    // A line without bins paints level zero everywhere.
    fixture.image.drawFFTLine(line.data(), 0, 2, 0);
    fixture.Refresh();
    EXPECT_EQ(fixture.Pixel(kBottomRow - 2, 8), Grey(0));
}

TEST(WaterfallImage, AViewLargerThanTheImageIsClipped)
{
    const std::vector<double> line(8192, std::exp(12.0));
    {
        // Rows beyond 1024 are left out; the band of every row stays that of the view.
        ImageFixture tall(1536, 2048, 0, 2048);
        tall.image.drawFFTLine(line.data(), 8192, 1, 1536);
        for (int row : {0, 511, 1023})
            EXPECT_EQ(tall.Pixel(row, 1535), Grey(254)) << "image row " << row;
    }
    {
        // Columns at or beyond 1536, or left of 0, are not painted.
        ImageFixture wide(4000, 16);
        wide.image.drawFFTLine(line.data(), 8192, 1, 5000);
        wide.image.drawFFTLine(line.data(), 8192, 2465, 1);  // x = 1535
        wide.image.setBounds(5, 16);
        wide.image.drawFFTLine(line.data(), 8192, 6, 0);  // x = -1
        EXPECT_EQ(wide.image.linesPainted(), 3u);
        for (int x = 0; x < 1535; ++x)
            ASSERT_EQ(wide.Pixel(kBottomRow, x).alpha, 0) << "column " << x;
        EXPECT_EQ(wide.Pixel(kBottomRow, 1535), Grey(254));
    }
}

TEST(WaterfallImage, ScrollsOfEverySizeMatchAPlainRowShift)
{
    // The store keeps rows as rings; a plain image shifted with memmove is the reference.
    constexpr int kRows = 16;
    std::vector<std::uint32_t> reference(std::size_t(WaterfallImage::kWidth) * WaterfallImage::kHeight);
    ImageFixture fixture(1536, kRows);
    std::mt19937 random(7);
    const int scrolls[] = {0, 1, 10, 700, 768, 769, 1000, 1535, 1536, 4000};
    const double widths[] = {1536, 1000, 1600, 3};
    for (int op = 0; op < 300; ++op) {
        const int c = 1 + op % 254;
        const int scroll = scrolls[random() % std::size(scrolls)];
        const int offset = int(random() % 40) + 1;
        const double width = widths[random() % std::size(widths)];
        const int height = int(random() % kRows) + 1;
        fixture.image.setBounds(width, height);
        const double percent = c / 2.55 + 1e-9;
        const std::vector<double> line(1024, std::exp((25.0 + percent / 2.0) / 6.25));
        fixture.image.drawFFTLine(line.data(), 1024, offset, scroll);

        const int x = int(width) - offset;
        for (int i = 0; i < height; ++i) {
            std::uint32_t* row = &reference[std::size_t(WaterfallImage::kHeight - 1 - i) * WaterfallImage::kWidth];
            if (scroll > 0 && scroll < WaterfallImage::kWidth)
                std::memmove(row, row + scroll, sizeof(std::uint32_t) * (WaterfallImage::kWidth - scroll));
            if (x >= 0 && x < WaterfallImage::kWidth)
                row[x] = std::uint32_t(c) | std::uint32_t(c) << 8 | std::uint32_t(c) << 16 | 0xFF000000u;
        }
    }
    fixture.Refresh();
    for (int row = WaterfallImage::kHeight - kRows; row < WaterfallImage::kHeight; ++row)
        for (int x = 0; x < WaterfallImage::kWidth; ++x) {
            const std::uint32_t expected = reference[std::size_t(row) * WaterfallImage::kWidth + x];
            const Rgba pixel = fixture.Pixel(row, x);
            ASSERT_EQ(pixel, (Rgba{int(expected & 0xFF), int(expected >> 8 & 0xFF), int(expected >> 16 & 0xFF),
                                   int(expected >> 24)}))
                << "row " << row << " column " << x;
        }
}

TEST(WaterfallImage, CopiesOfRowRangesStayWithinTheImage)
{
    ImageFixture fixture(1536, 2);
    const std::vector<double> line(1024, std::exp(12.0));
    fixture.image.drawFFTLine(line.data(), 1024, 1, 1);
    std::vector<std::uint8_t> rows(2 * WaterfallImage::kBytesPerRow, 7);
    // Rows 1022 and 1023 of a request for 1022 ... 1029; nothing beyond them is written.
    const WaterfallImage::Copy copy = fixture.image.copyRows(1022, 8, rows.data());
    EXPECT_TRUE(copy.whole);
    EXPECT_EQ(copy.lines, 1u);
    EXPECT_EQ(rows[2 * WaterfallImage::kBytesPerRow - 4], 254);
    EXPECT_EQ(rows[WaterfallImage::kBytesPerRow - 4], 254);
    std::vector<std::uint8_t> none(4, 7);
    fixture.image.copyRows(-5, 3, none.data());
    fixture.image.copyRows(2000, 3, none.data());
    EXPECT_EQ(none, std::vector<std::uint8_t>(4, 7));
}

// A view's kept copy, brought up to date at any moment (between blocks, within a block, after
// a resize, after lines placed anywhere), always equals a fresh copy of what the view shows.
TEST(WaterfallImage, AViewsKeptCopyEqualsAFreshCopyAfterEveryUpdate)
{
    ImageFixture fixture(0, 0);
    fixture.settings.colorPlot = 1;
    std::mt19937 random(11);
    WaterfallImage::ViewCopy view;
    int width = 300, height = 40;
    std::vector<std::uint8_t> fresh(WaterfallImage::kStoreBytes);
    const auto expectCopiesAgree = [&](int step) {
        ASSERT_TRUE(fixture.image.updateView(view, width, height).whole);
        ASSERT_EQ(view.columns, std::min(width, WaterfallImage::kWidth));
        ASSERT_EQ(view.rows, height);
        ASSERT_TRUE(fixture.image.copyRows(WaterfallImage::kHeight - height, height, fresh.data()).whole);
        for (int r = 0; r < view.rows; ++r)
            for (int x = 0; x < view.columns; ++x) {
                const std::uint8_t* p = &fresh[std::size_t(r) * WaterfallImage::kBytesPerRow + std::size_t(x) * 4];
                const std::uint32_t expected = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
                ASSERT_EQ(view.pixels[std::size_t(r) * view.columns + (view.origin + x) % view.columns], expected)
                    << "step " << step << " row " << r << " column " << x;
            }
    };
    fixture.image.setBounds(width, height);
    for (int step = 0; step < 400; ++step) {
        const unsigned what = random() % 20;
        if (what == 0) {  // the window is resized, as far as 1600 wide
            width = int(random() % 1600) + 1;
            height = int(random() % 60) + 1;
            fixture.image.setBounds(width, height);
        } else if (what == 1) {  // a line placed anywhere, as no engine does
            fixture.image.drawFFTLine(LineAtIndex(int(random() % 254)).data(), 1024, int(random() % 400) - 50,
                                      int(random() % 3));
        } else {  // a block of S lines; the view may look in before its end
            const int speedup = int(random() % 12) + 1;
            const int lookAt = int(random() % (2 * speedup));
            for (int j = 0; j < speedup; ++j) {
                fixture.image.drawFFTLine(LineAtIndex(1 + (step * 7 + j) % 253).data(), 1024, speedup - j,
                                          j == 0 ? speedup : 0);
                if (j == lookAt)
                    expectCopiesAgree(step);
            }
        }
        if (random() % 3 == 0)
            expectCopiesAgree(step);
    }
    expectCopiesAgree(-1);
}

// Deferred painting leaves the very pixels and log lines painting each line at once does:
// lines of spread levels, some bins not a number, bands beyond the line, scrolls of every size
// (at and beyond the width too), columns outside the image, and bounds and settings changing.
TEST(WaterfallImage, DeferredPaintingGivesThePixelsAndLogOfPaintingAtOnce)
{
    WaterfallSettings settings;
    SetGreyLevels(settings);
    WaterfallImage atOnce(settings), deferred(settings);
    deferred.deferPainting();
    std::mt19937 random(3);
    std::uniform_real_distribution<double> level(0.0, 14.0);
    const int scrolls[] = {0, 0, 0, 1, 1, 10, 700, 1535, 1536, 4000};
    const int offsets[] = {1, 1, 3, 10, 0, -2, 1600};
    const double widths[] = {1536, 1536, 1000, 1600};
    const double heights[] = {1024, 1024, 1024, 700.5, 2000};
    std::vector<std::vector<std::string>> logs;
    for (WaterfallImage* image : {&atOnce, &deferred}) {
        random.seed(3);
        const LogCapture log;
        for (int op = 0; op < 4000; ++op) {
            if (op % 500 == 499) {
                settings.minDB = float(20 + random() % 10);
                settings.colorPlot = int(random() % 2);
                settings.endHz = op % 1000 == 499 ? 30000 : 20000;
            }
            if (op % 700 == 0)
                image->setBounds(widths[random() % std::size(widths)], heights[random() % std::size(heights)]);
            const std::int32_t len = op % 2000 < 1000 ? 1024 : 2048;
            std::vector<double> line(static_cast<std::size_t>(len));
            for (double& v : line)
                v = std::exp(level(random));
            line[std::size_t(random() % std::size_t(len))] = std::nan("");
            image->drawFFTLine(line.data(), len, offsets[random() % std::size(offsets)],
                               scrolls[random() % std::size(scrolls)]);
        }
        image->finishPainting();
        logs.push_back(log.Lines());
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(atOnce.linesPainted(), deferred.linesPainted());
    std::vector<std::uint8_t> expected(WaterfallImage::kStoreBytes), actual(WaterfallImage::kStoreBytes);
    atOnce.copyPixels(expected.data());
    deferred.copyPixels(actual.data());
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0), WaterfallImage::kStoreBytes);
    for (std::size_t i = 0; i < expected.size(); i += 4)
        ASSERT_EQ(std::memcmp(&expected[i], &actual[i], 4), 0)
            << "row " << i / WaterfallImage::kBytesPerRow << " column " << i % WaterfallImage::kBytesPerRow / 4;
}

TEST(WaterfallImage, NothingIsPaintedBeforeTheViewHasBounds)
{
    WaterfallSettings settings;
    WaterfallImage image(settings);
    const std::vector<double> line(64, 1e6);
    image.drawFFTLine(line.data(), 64, 1, 1);
    EXPECT_EQ(image.linesPainted(), 0u);
    std::vector<std::uint8_t> rgba(WaterfallImage::kStoreBytes, 1);
    image.copyPixels(rgba.data());
    EXPECT_EQ(std::count(rgba.begin(), rgba.end(), 0), WaterfallImage::kStoreBytes);
}

} // namespace
