// Where the magnifier goes: inside the window whatever its size, and never
// over the pointer whose pixels it shows.
#include <gtest/gtest.h>

#include "magnifier.hpp"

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
                SCOPED_TRACE(testing::Message() << w << "x" << h << " pointer " << px << "," << py);
                EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= w && p.y + p.h <= h);
                EXPECT_FALSE(px >= p.x && px < p.x + p.w && py >= p.y && py < p.y + p.h);
                EXPECT_EQ(p.x + p.w / 2 < w / 2, px >= w / 2);
                EXPECT_EQ(p.y + p.h / 2 < h / 2, py >= h / 2);
            }
    }
    EXPECT_EQ(placeMagnifier(1280, 960, 0, 0).cell, largestCell);
    EXPECT_LT(placeMagnifier(320, 240, 0, 0).cell, largestCell);
}

}  // namespace
}  // namespace velmora::window
