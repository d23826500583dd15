/*
 * Runs the waterfall's painting and its readers on two threads at once and checks what the readers
 * see. In the first test every line has its own grey, so a copy's pixels reveal which lines it
 * holds and can be compared with the line count returned with it. The second changes settings and
 * bounds and copies pixels while another thread feeds the engine. Both poll an atomic flag and
 * join the thread before the final checks.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LevelLines.h"
#include "WaterfallFixture.h"
#include "waterfall/WaterfallImage.h"

namespace {

// 12 blocks of 10 give 120 lines, fewer than the 250 levels available, so no two lines share a
// grey.
constexpr int kViewRows = 16;
constexpr int kBlocks = 12;
constexpr int kLinesPerBlock = 10;

// Checks that a copy of the view's rows holds lines 0 ... lines - 1 exactly: the newest at
// the right edge, each in every view row, nothing left of the oldest.
void ExpectHoldsExactly(const std::vector<std::uint8_t>& rgba, std::uint64_t lines)
{
    for (int i = 0; i < kViewRows; ++i) {
        const std::uint8_t* row = &rgba[std::size_t(kViewRows - 1 - i) * WaterfallImage::kBytesPerRow];
        for (std::uint64_t m = 0; m < lines; ++m) {
            const std::uint8_t* pixel = row + (WaterfallImage::kWidth - 1 - m) * 4;
            ASSERT_EQ(pixel[0], LevelOfLine(int(lines - 1 - m))) << "view row " << i << " column -" << m + 1;
            ASSERT_EQ(pixel[3], 255);
        }
        ASSERT_EQ(row[(WaterfallImage::kWidth - 1 - lines) * 4 + 3], 0) << "view row " << i;
    }
}

TEST(WaterfallHandoff, AReaderCopiesExactlyTheLinesCompletedBeforeIt)
{
    WaterfallSettings settings;
    SetGreyLevels(settings);
    WaterfallImage image(settings);
    image.setBounds(WaterfallImage::kWidth, kViewRows);

    // Made before the thread starts, so the painter only reads them.
    std::vector<std::vector<double>> lines;
    for (int j = 0; j < kBlocks * kLinesPerBlock; ++j)
        lines.push_back(LineAtIndex(LevelOfLine(j)));

    std::atomic<bool> done{false};
    std::thread painter([&] {
        for (int block = 0; block < kBlocks; ++block) {
            for (int j = 0; j < kLinesPerBlock; ++j)
                image.drawFFTLine(lines[block * kLinesPerBlock + j].data(), 1024, 1, 1);
            // The pauses let the reader copy between blocks as well as during them.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        done = true;
    });

    // The view's rows are the image's bottom rows.
    const int firstRow = WaterfallImage::kHeight - kViewRows;
    std::vector<std::uint8_t> rgba(std::size_t(kViewRows) * WaterfallImage::kBytesPerRow);
    while (!done) {
        const WaterfallImage::Copy copy = image.copyRows(firstRow, kViewRows, rgba.data());
        // A copy not marked whole carries no promise about its lines, so it is skipped.
        if (copy.whole)
            ExpectHoldsExactly(rgba, copy.lines);
    }
    painter.join();

    const WaterfallImage::Copy last = image.copyRows(firstRow, kViewRows, rgba.data());
    // With the painter joined nothing competes for the image, so this copy has to be whole.
    ASSERT_TRUE(last.whole);
    EXPECT_EQ(last.lines, std::uint64_t(kBlocks * kLinesPerBlock));
    ExpectHoldsExactly(rgba, last.lines);
}

TEST(WaterfallHandoff, TheWindowChangesSettingsWhileTheEngineRuns)
{
    WaterfallFixture fixture(10, 4);
    fixture.image.setBounds(WaterfallImage::kWidth, kViewRows);
    WaterfallSettings& settings = fixture.waterfall->settings;

    std::atomic<bool> done{false};
    std::thread input([&] {
        for (int buffer = 0; buffer < 24; ++buffer)
            fixture.Feed(std::int16_t(buffer * 100), 7);
        done = true;
    });

    std::vector<std::uint8_t> rgba(WaterfallImage::kStoreBytes);
    for (int change = 0; !done; ++change) {
        // The cycles have different lengths, so the settings meet in many combinations. Sizes run
        // from 2^8 = 256 to 2^11 = 2048 points, which is why the length read below may not fall
        // under 256.
        settings.speedup = 1 + change % 8;
        settings.windowType = change % 10;
        settings.fftSizeLog2 = 8 + change % 4;
        settings.startHz = change;
        settings.colorPlot = change % 2;
        settings.minDB = float(change % 30);
        settings.channels = StoredInputChannels(change % 3);
        fixture.image.copyPixels(rgba.data());
        fixture.image.setBounds(WaterfallImage::kWidth - change % 3, kViewRows);
        EXPECT_GE(fixture.waterfall->engine.waterfallFftLen.load(), 256.0);
    }
    input.join();
    // One buffer of 11025 frames exceeds the largest block of 2048, so lines must have been
    // painted whatever the timing.
    EXPECT_GT(fixture.Lines(), 0u);
}

} // namespace
