// Lines: the pixels of _gLineBres and gLine1, in the order they are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

using testing::Points;

// A segment and its pixels in the order of writing. Both tables below use it, and comparing
// ordered lists checks the direction of drawing too.
struct LineCase {
    std::int16_t xa, ya, xb, yb;
    Points pixels;
};

TEST(Lines, BresenhamWritesTheseFromTheLeftOrTopEnd) {
    // The row (0, 0)-(4, 2) shows the tie: at x = 1 the true y is 0.5, and the pixel goes to row
    // 1. Rows with their ends exchanged expect the same list, because drawing starts at the
    // smaller x, or at the smaller y for steep lines.
    const LineCase cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 2, 5, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // a tie takes the minor step
        {0, 0, 7, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {2, 0, 0, 5, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
        {0, 5, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
        {4, 0, 0, 4, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},  // slope -1 is x-major
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},          // slope +1 too
        {3, 7, 3, 3, {{3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},
        {3, 3, 3, 3, {{3, 3}}},
        {6, 4, 2, 4, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},  // horizontal, either way round
    };
    Machine& m = testing::freshMachine();
    for (const auto& c : cases) {
        testing::Recording rec(m);
        _gLineBres(c.xa, c.ya, c.xb, c.yb, 9);
        EXPECT_EQ(rec.pixels(), c.pixels) << c.xa << "," << c.ya << " - " << c.xb << "," << c.yb;
    }
}

TEST(Lines, SignStepLineStopsShortOfTheEnd) {
    // Here the direction of the call is kept, and the number of pixels is the longer of the two
    // distances, without the usual one more. A segment of no length therefore draws nothing, and
    // exchanged ends give a different set of pixels.
    const LineCase cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {0, 0, 7, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}}},
        {7, 1, 0, 0, {{7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 0}, {2, 0}, {1, 0}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 3, 3, 3, {}},
        {3, 7, 3, 3, {{3, 7}, {3, 6}, {3, 5}, {3, 4}}},
    };
    Machine& m = testing::freshMachine();
    for (const auto& c : cases) {
        testing::Recording rec(m);
        gLine1(c.xa, c.ya, c.xb, c.yb, 9);
        EXPECT_EQ(rec.pixels(), c.pixels) << c.xa << "," << c.ya << " - " << c.xb << "," << c.yb;
    }
}

// Every segment between points of a small grid: both ends drawn, one pixel a
// column or a row, nothing else, and the same writes whichever end comes first.
TEST(Lines, BresenhamCoversItsMajorAxisOnceAndIgnoresTheOrderOfItsEnds) {
    Machine& m = testing::freshMachine();
    // Seven values for each of four coordinates make 2401 segments, among them single points, both
    // diagonals and each order of the ends. The range stays clear of the screen's edges, so no
    // offset wraps.
    for (int xa = 10; xa < 17; ++xa)
        for (int ya = 10; ya < 17; ++ya)
            for (int xb = 10; xb < 17; ++xb)
                for (int yb = 10; yb < 17; ++yb) {
                    auto draw = [&](int x0, int y0, int x1, int y1) {
                        testing::Recording rec(m);
                        _gLineBres(std::int16_t(x0), std::int16_t(y0), std::int16_t(x1), std::int16_t(y1), 1);
                        return rec.pixels();
                    };
                    const Points forward = draw(xa, ya, xb, yb);
                    ASSERT_EQ(forward, draw(xb, yb, xa, ya)) << xa << "," << ya << " - " << xb << "," << yb;
                    const int dx = std::abs(xb - xa), dy = std::abs(yb - ya);
                    // Slopes of exactly 1 or -1 count as x-major. A single point has xa equal to
                    // xb and so falls to the y-major side, where one pixel is still the right
                    // count.
                    const bool xMajor = xa != xb && dy <= dx;
                    ASSERT_EQ(forward.size(), std::size_t(std::max(dx, dy) + 1));
                    std::set<int> majors;
                    for (auto [x, y] : forward) {
                        // The tests below avoid fractions: the cross product is the distance from
                        // the true line times the major length, so doubling it and comparing with
                        // that length means half a pixel. For (0, 0)-(4, 2) and pixel (1, 1) it is
                        // |1·4 - 2·1| = 2, and 2·2 <= 4 just passes, being the tie.
                        majors.insert(xMajor ? x : y);
                        // within half a pixel of the true line, across the major axis
                        if (xMajor) ASSERT_LE(2 * std::abs((y - ya) * (xb - xa) - (yb - ya) * (x - xa)), dx);
                        else ASSERT_LE(2 * std::abs((x - xa) * (yb - ya) - (xb - xa) * (y - ya)), dy);
                    }
                    // No column or row is used twice, which the pixel count alone would not show.
                    ASSERT_EQ(majors.size(), forward.size());
                    ASSERT_TRUE(std::count(forward.begin(), forward.end(), std::pair{xa, ya}));
                    ASSERT_TRUE(std::count(forward.begin(), forward.end(), std::pair{xb, yb}));
                }
}

TEST(Lines, NothingIsClippedAndOnlyTheColoursLowByteIsWritten) {
    Machine& m = testing::freshMachine();
    auto writes = testing::pixelWrites(m, [] { _gLineBres(318, 199, 320, 199, 0x1234); });
    // The offset is 320·y + x, so (318, 199) is 63680 + 318 = 63998. Of colour 0x1234 the byte
    // 0x34 remains.
    const WriteLog expected = {{WriteEvent::Pixel, 63998, 0x34},
                               {WriteEvent::Pixel, 63999, 0x34},
                               {WriteEvent::Pixel, 64000, 0x34}};  // (320, 199): the undisplayed tail
    EXPECT_EQ(writes, expected);

    writes = testing::pixelWrites(m, [] { gLine1(0, -1, 0, 1, -1); });
    // Row -1 gives offset -320, which wraps in 16 bits to 65536 - 320 = 65216. There are two
    // writes and not three because gLine1 leaves out its end point (0, 1), and colour -1 has the
    // low byte 0xFF.
    const WriteLog wrapped = {{WriteEvent::Pixel, 65216, 0xFF}, {WriteEvent::Pixel, 0, 0xFF}};
    EXPECT_EQ(writes, wrapped);
}

TEST(Lines, SlopeAndSign) {
    struct Case { std::int16_t xa, ya, xb, yb; float slope; };
    // A vertical line has no quotient, so 32000 takes its place whichever way it runs, and a
    // single point gets it too. The other slopes are exact in binary, which is why plain equality
    // will do.
    const Case cases[] = {
        {3, 0, 3, 9, 32000.0f}, {3, 9, 3, 0, 32000.0f}, {3, 3, 3, 3, 32000.0f},
        {0, 0, 2, 1, 0.5f},     {0, 0, -2, 1, -0.5f},   {0, 0, 4, -12, -3.0f},
        {0, 5, 4, 5, 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(_gGetSlope(c.xa, c.ya, c.xb, c.yb), c.slope);
    // The sign bit has to be asked for, because -0 compares equal to 0 and EXPECT_EQ could not
    // tell them apart.
    EXPECT_TRUE(std::signbit(_gGetSlope(4, 5, 0, 5)));  // right to left: -0, which counts as 0

    // The argument has 32 bits, and 70000 lies beyond the 16-bit range of the result, which is
    // still just 1, 0 or -1.
    struct SignCase { std::int32_t a; std::int16_t sign; };
    for (auto [a, sign] : {SignCase{70000, 1}, {1, 1}, {0, 0}, {-1, -1}, {-70000, -1}}) EXPECT_EQ(sgn(a), sign) << a;
}

}  // namespace
}  // namespace velmora
