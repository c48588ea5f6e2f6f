// Circles: the midpoint circle's octant points and their mirror images, and
// the parametric circle's 1280 points.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

using testing::Points;

TEST(Circles, EightMirrorImagesInThisOrder) {
    Machine& m = testing::freshMachine();
    testing::Recording rec(m);
    // The centre is (100, 50) and the point (3, 7). The first four images are (±3, ±7), the last
    // four have the offsets swapped, (±7, ±3), and the plus sign comes first in both.
    _gPlotPoints1(100, 50, 3, 7, 4);
    const Points expected = {{103, 57}, {103, 43}, {97, 57}, {97, 43}, {107, 53}, {107, 47}, {93, 53}, {93, 47}};
    EXPECT_EQ(rec.pixels(), expected);
}

// The first of each eight writes is the octant point itself, (xc + x, yc + y).
TEST(Circles, MidpointOctantPoints) {
    struct Case { std::int16_t r; Points octant; };
    // Each list ends at the first point whose x is not below its y: (7, 7) for radius 10, (4, 3)
    // for radius 5. Radius -3 meets this at once, since 0 is above -3.
    const Case cases[] = {
        {0, {{0, 0}}},
        {1, {{0, 1}, {1, 0}}},
        {2, {{0, 2}, {1, 2}, {2, 1}}},
        {3, {{0, 3}, {1, 3}, {2, 2}}},
        {5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}}},
        {8, {{0, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6}, {6, 5}}},
        {10, {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 9}, {5, 9}, {6, 8}, {7, 7}}},
        {-3, {{0, -3}}},  // a negative radius stops after the first point
    };
    Machine& m = testing::freshMachine();
    for (const auto& c : cases) {
        testing::Recording rec(m);
        _gMidPtCircle(160, 100, c.r, 5);
        const Points pixels = rec.pixels();
        // Mirror images that coincide are still written, so the count is eight for each octant
        // point even where x is 0 or x equals y.
        ASSERT_EQ(pixels.size(), 8 * c.octant.size()) << "r = " << c.r;
        Points octant;
        for (std::size_t i = 0; i < pixels.size(); i += 8) octant.emplace_back(pixels[i].first - 160, pixels[i].second - 100);
        EXPECT_EQ(octant, c.octant) << "r = " << c.r;
    }
}

TEST(Circles, SmallestCircles) {
    Machine& m = testing::freshMachine();
    setMCGA();
    {
        testing::Recording rec(m);
        _gMidPtCircle(20, 30, 0, 5);
        // With both offsets 0 the eight images all fall on the centre.
        EXPECT_EQ(rec.pixels(), Points(8, {20, 30}));
    }
    // The circle of radius 0 has just coloured the centre, so the check below depends on this call
    // leaving a blank screen.
    setMCGA();
    _gMidPtCircle(20, 30, 1, 5);
    std::set<int> drawn;
    for (int i = 0; i < 64000; ++i)
        if (vga[i]) drawn.insert(i);
    // The octant points (0, 1) and (1, 0) make 16 writes, but they land on these four pixels.
    const std::set<int> cross = {testing::offsetOf(20, 29), testing::offsetOf(19, 30), testing::offsetOf(21, 30),
                                 testing::offsetOf(20, 31)};
    EXPECT_EQ(drawn, cross);  // the centre is left alone
}

TEST(Circles, SecondColourCoversTheFirst) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const auto first = testing::pixelWrites(m, [] { _gMidPtCircle(160, 100, 37, 5); });
    _gMidPtCircle(160, 100, 37, 6);
    // Going by the first circle's offsets catches a pixel that the second one misses, as it would
    // still hold 5.
    for (const WriteEvent& e : first) EXPECT_EQ(vga[e.where], 6);
}

TEST(Circles, ParametricCircleIsAboutTheScreenCentreIn1280Points) {
    Machine& m = testing::freshMachine();
    testing::Recording rec(m);
    // Colour 0x107 is wider than a byte, and the writes below must carry its low byte, 7.
    _gCircle1(0, 0, 50, 0x107);
    const Points pixels = rec.pixels();
    ASSERT_EQ(pixels.size(), 1280u);
    EXPECT_EQ(pixels.front(), (std::pair{210, 100}));
    for (const WriteEvent& e : rec.log) EXPECT_EQ(e.value, 7);
    // The bounds fit offsets cut towards the centre: that loses less than one pixel on each axis,
    // so the distance stays above 50 - 1.42 = 48.58 and never passes 50.
    for (auto [x, y] : pixels) {
        const double r = std::hypot(x - 160, y - 100);
        EXPECT_TRUE(r > 48.5 && r <= 50) << x << "," << y;
    }
    // A little past a full turn: the last 23 points go over the start again.
    const std::set<std::pair<int, int>> start(pixels.begin(), pixels.begin() + 30);
    // These are points 1257 to 1279. They are looked up among the first 30, which leaves some
    // room, since they need not match the start one for one.
    for (std::size_t i = pixels.size() - 23; i < pixels.size(); ++i)
        EXPECT_TRUE(start.count(pixels[i])) << pixels[i].first << "," << pixels[i].second;

    testing::Recording elsewhere(m);
    _gCircle1(-40, 999, 50, 7);
    EXPECT_EQ(elsewhere.pixels(), pixels);  // X and Y change nothing

    testing::Recording none(m);
    _gCircle1(0, 0, 0, 7);
    // A zero radius does not shorten the loop; the centre is written 1280 times.
    EXPECT_EQ(none.pixels(), Points(1280, {160, 100}));
}

}  // namespace
}  // namespace velmora
