// Where the magnifier goes: inside the window whatever its size, and never
// over the pointer whose pixels it shows.
#include <gtest/gtest.h>

#include "magnifier.hpp"
#include "tests/support/test_machine.hpp"
#include "velmora/seam.hpp"

namespace velmora::window {
namespace {

TEST(Magnifier, FitsInAnyWindowInTheCornerAwayFromThePointer) {
    const int sizes[][2] = {{320, 240}, {640, 480}, {1280, 960}, {1920, 1080}, {400, 900}, {2000, 300}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (int py = 0; py < h; py += h / 10)
            for (int px = 0; px < w; px += w / 10) {
                const Magnifier g = placeMagnifier(w, h, px, py);
                const Rect& p = g.panel;
                SCOPED_TRACE(::testing::Message() << w << "x" << h << " pointer " << px << "," << py);
                EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= w && p.y + p.h <= h);
                EXPECT_FALSE(px >= p.x && px < p.x + p.w && py >= p.y && py < p.y + p.h);
                EXPECT_EQ(p.x + p.w / 2 < w / 2, px >= w / 2);
                EXPECT_EQ(p.y + p.h / 2 < h / 2, py >= h / 2);
            }
    }
    EXPECT_EQ(placeMagnifier(1280, 960, 0, 0).cell, largestCell);
    EXPECT_LT(placeMagnifier(320, 240, 0, 0).cell, largestCell);
}

// The marks of the last writes: the newest brightest, and their order said
// in words under the zoom, newest first, as far as the line holds them.
TEST(Magnifier, TheNewestWritesAreMarkedAndNamedInOrder) {
    Machine& m = velmora::testing::freshMachine();
    m.setMode(VideoMode::Mode13h);
    m.setTracing(true);
    for (int offset : {0, 1, 322, 323, 644, 645}) {
        m.displayMemory()[std::size_t(offset)] = 15;
        m.pixelsDone(std::uint16_t(offset), 15);
    }
    const MagnifierView v = lookAround(m, 2, 1, placeMagnifier(1280, 960, 0, 0));
    EXPECT_EQ(v.order, "newest 5,2 then 4,2 3,1 2,1") << "1,0 would pass the 30 columns";
    const int half = zoomSpan / 2;
    EXPECT_EQ(v.age[half + 1][half + 3], 0);  // 5,2
    EXPECT_EQ(v.age[half - 1][half - 2], 5);  // 0,0
    EXPECT_EQ(v.age[half][half + 4], -1) << "6,1 was never written";
    EXPECT_GT(writeMark(0), writeMark(1));
    EXPECT_EQ(placeMagnifier(1280, 960, 0, 0).textLines, 3);
    EXPECT_EQ(placeMagnifier(320, 240, 0, 0).textLines, 2) << "no room for the line in a small window";
}

}  // namespace
}  // namespace velmora::window
