/*
 * Checks where FirstRunPlacement puts a window, given its wanted size, its least size, the usable
 * area and the frames already shown. The first test compares exact frames for hand-made layouts;
 * the second checks only containment and overlap, over several screens and window sizes.
 */
#include "ui/FirstRunPlacement.h"

#include <gtest/gtest.h>

#include <string>

// Has to stay outside the unnamed namespace: GoogleTest finds it by argument-dependent lookup, in
// the global namespace where QRect lives.
void PrintTo(const QRect& frame, std::ostream* out)
{
    *out << frame.x() << ' ' << frame.y() << ' ' << frame.width() << ' ' << frame.height();
}

namespace {

const QRect kArea(0, 30, 1600, 970); // below a panel at the top

TEST(FirstRunPlacement, FindsTheFirstFreePlaceElseTheLargestFreeFrameElseTheLeastCovering)
{
    // With a 940x560 window in the corner, 1600 - 940 = 660 is left to its right, too narrow for
    // 700, so that frame goes below, at 30 + 560 = 590. Where shrinking is allowed, 660x540 on the
    // right beats 700x410 below by area. With nothing free, the bottom right corner covers just
    // 240x290 of the window.
    const struct {
        const char* what;
        QSize size, least;
        QList<QRect> shown;
        QRect expected;
    } cases[] = {
        {"nothing shown: the area's corner", {900, 500}, {900, 500}, {}, QRect(0, 30, 900, 500)},
        {"right of a window", {600, 500}, {600, 500}, {QRect(0, 30, 940, 560)}, QRect(940, 30, 600, 500)},
        {"below a window when the right is too narrow", {700, 400}, {700, 400}, {QRect(0, 30, 940, 560)},
         QRect(0, 590, 700, 400)},
        {"below one window and right of another", {500, 400}, {500, 400},
         {QRect(0, 30, 940, 560), QRect(940, 30, 660, 300)}, QRect(940, 330, 500, 400)},
        {"made smaller to fit beside a window", {700, 540}, {525, 405}, {QRect(0, 30, 940, 560)},
         QRect(940, 30, 660, 540)},
        {"the larger of the free frames", {700, 540}, {500, 300}, {QRect(0, 30, 940, 500)},
         QRect(940, 30, 660, 540)},
        {"nothing free: where it covers least", {900, 700}, {900, 700}, {QRect(0, 30, 940, 560)},
         QRect(700, 300, 900, 700)},
        {"larger than the area: cut to it", {2000, 1200}, {2000, 1200}, {}, kArea},
        {"a window off the area is no obstacle", {800, 600}, {800, 600}, {QRect(-900, 30, 800, 600)},
         QRect(0, 30, 800, 600)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const QRect frame = FirstRunPlacement(entry.size, entry.least, kArea, entry.shown);
        EXPECT_EQ(frame, entry.expected);
        EXPECT_TRUE(kArea.contains(frame));
    }
}

TEST(FirstRunPlacement, EveryFrameLiesInsideTheAreaAndBesideTheGeneratorWhereThereIsRoom)
{
    // Frames of the application's sizes with decorations: the generator, then the others.
    const QSize generator(940, 566);
    const QSize others[] = {{740, 559}, {862, 725}, {982, 669}, {422, 332}, {1142, 725}};
    // The last area starts at x = 100, so a placement that took the left edge to be 0 would fall
    // outside it.
    for (const QRect area : {QRect(0, 0, 1600, 1000), QRect(0, 0, 1920, 1080), QRect(100, 0, 1024, 768)}) {
        SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()));
        const QRect first = FirstRunPlacement(generator, generator, area, {});
        QList<QRect> shown{first};
        for (const QSize& size : others) {
            // The generator leaves 1920 - 940 = 980 beside it, so the 982 wide frame can clear it
            // only by shrinking, which the least size of three quarters permits.
            const QRect beside = FirstRunPlacement(size, size * 3 / 4, area, {first});
            EXPECT_TRUE(area.contains(beside));
            // All but the waterfall fit beside the generator on a full HD screen.
            if (area.width() == 1920 && size.width() < 1000) {
                EXPECT_FALSE(beside.intersects(first)) << size.width() << "x" << size.height();
            }
            // Overlap is not checked here, since the frames placed so far may leave no free room.
            const QRect among = FirstRunPlacement(size, size * 3 / 4, area, shown);
            EXPECT_TRUE(area.contains(among));
            shown.push_back(among);
        }
    }
}

} // namespace
