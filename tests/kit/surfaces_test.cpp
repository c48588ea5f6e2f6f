// Surfaces and the room: the wall routine's bands and diagnostics, the room
// seen from a viewpoint, and the stand-alone strip.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

TEST(Room, DistancesAndRows) {
    struct RowCase { std::int16_t l, row; };
    for (auto [l, row] : {RowCase{51, 9}, {70, 6}, {1, 484}, {485, 0}, {-10, -48}, {0, 0}}) EXPECT_EQ(_gGetY(l), row) << l;
    struct SideCase { double x, y; std::int16_t side; };
    for (auto [x, y, side] : {SideCase{3, 4, 5}, {50, 50, 70}, {13, 50, 51}, {-13, 50, 51}, {0, 0, 0}, {0.5, 0.5, 0}})
        EXPECT_EQ(_g3rdSide(x, y), side) << x << "," << y;
    EXPECT_EQ(int(__flag::F), 0);
    EXPECT_EQ(int(__flag::T), 1);
    EXPECT_EQ(int(__flag::L), 2);
    EXPECT_EQ(int(__flag::R), 3);
}

struct Drawn {
    WriteLog pixels;
    std::string text;
};

template <class Draw>
Drawn draw(Machine& m, Draw d) {
    testing::CapturedOutput out;
    Drawn result;
    result.pixels = testing::pixelWrites(m, d);
    result.text = out.str();
    return result;
}

TEST(Room, WallFlags) {
    Machine& m = testing::freshMachine();
    const Drawn none = draw(m, [] { _gSurface(__flag::F, 51, 70, 0, 0.5f); });
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_TRUE(none.text.empty());
    const Drawn wall = draw(m, [] { _gSurface(__flag::T, 51, 70, 0, 0.5f); });
    EXPECT_FALSE(wall.pixels.empty());
    for (__flag f : {__flag::L, __flag::R}) {
        const Drawn also = draw(m, [f] { _gSurface(f, 51, 70, 0, 0.5f); });
        EXPECT_EQ(also.pixels, wall.pixels);
        EXPECT_EQ(also.text, wall.text);
    }
    for (const auto& ends : {std::pair<std::int16_t, std::int16_t>{0, 70}, {51, 0}}) {
        // A structured binding is not captured by clang before 16.
        const std::int16_t p1 = ends.first, p2 = ends.second;
        const Drawn atTheEye = draw(m, [p1, p2] { _gSurface(__flag::T, p1, p2, 0, 0.5f); });
        EXPECT_TRUE(atTheEye.pixels.empty());
        EXPECT_TRUE(atTheEye.text.empty());
    }
}

// Distances 51 and 70: bands 8 and 6 rows high, feet at rows 109 and 106;
// the 6-row end gives n = 106/6 = 17; bands 0..13 of 0..15 are drawn, the
// last two being more than half a band above row 0.
TEST(Room, WallIsAStackOfBands) {
    Machine& m = testing::freshMachine();
    const Drawn wall = draw(m, [] { _gSurface(__flag::T, 51, 70, 0, 0.5235993f); });
    EXPECT_EQ(wall.text, "n= 17\n p2i1*h1 = 70\n17        h1  8h26");
    EXPECT_EQ(wall.pixels.size(), 14u * 16 * 160);  // 16 lines a band, columns 0..159
    const WriteLog firstBand = testing::pixelWrites(m, [] { _gAntiAliasedLineV_G(0, 105, 159, 103, 8, 6, 1, 63); });
    EXPECT_TRUE(std::equal(firstBand.begin(), firstBand.end(), wall.pixels.begin()));
    const WriteLog lastBand = testing::pixelWrites(m, [] { _gAntiAliasedLineV_G(0, 1, 159, 25, 8, 6, 1, 63); });
    EXPECT_TRUE(std::equal(lastBand.rbegin(), lastBand.rend(), wall.pixels.rbegin()));
}

TEST(Room, BandsAreAtLeastThreeRowsHigh) {
    Machine& m = testing::freshMachine();
    // Distances 200 and 250: bands of 2 and 1 rows, raised to 3; feet at rows 102 and 101.
    const Drawn wall = draw(m, [] { _gSurface(__flag::T, 200, 250, 0, 1.0472f); });
    EXPECT_EQ(wall.text, "n= 33\n p2i1*h1 = 250\n33        h1  3h23");
    const WriteLog firstBand = testing::pixelWrites(m, [] { _gAntiAliasedLineV_G(0, 101, 319, 100, 3, 3, 1, 63); });
    EXPECT_TRUE(std::equal(firstBand.begin(), firstBand.end(), wall.pixels.begin()));
}

// From the middle of the room at 75 degrees: the far wall from column 0
// (distance 51) to column 159 (distance 70), the right wall from there to
// column 319 (distance 51); the near wall is out of view.
TEST(Room, ViewFromTheMiddle) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const Drawn room = draw(m, [] { _gDisplayBackGround(50, 50, 75); });
    EXPECT_EQ(room.text,
              "0.523599  1.0472  70511"
              "n= 17\n p2i1*h1 = 70\n17        h1  8h26"
              "n= 17\n p2i1*h1 = 51\n17        h1  6h28"
              "  70  p  51");
    for (int x = 0; x < 320; ++x) ASSERT_NE(vga[testing::offsetOf(x, 50)], 0) << x;  // walls across the view
    // The floor is bare, but for the bottom rows: rows above the top wrap round to them.
    for (int i = testing::offsetOf(0, 120); i < testing::offsetOf(0, 196); ++i) ASSERT_EQ(vga[i], 0) << i;

    WriteLog walls = draw(m, [] { _gSurface(__flag::T, 51, 70, 0, 0.5235993f); }).pixels;
    const WriteLog right = draw(m, [] { _gSurface(__flag::T, 70, 51, 0.5235993f, 1.0472f); }).pixels;
    walls.insert(walls.end(), right.begin(), right.end());
    EXPECT_EQ(room.pixels, walls);
}

TEST(Room, WhichWallsShow) {
    struct Case { std::int16_t x, y, theta; bool far, right, nearWall; };
    const Case cases[] = {
        {50, 50, 75, true, true, false},
        {50, 50, 89, true, true, false},
        {10, 90, 45, true, true, false},
        {50, 50, 60, true, true, false},  // the right edge runs along the right wall's normal
        {50, 50, 30, false, true, false},
        {50, 10, 10, false, true, true},
        {50, 50, 1, false, true, true},
        {10, 95, 89, true, false, false},  // the far wall fills the view
        {10, 50, 89, true, false, false},  // the right edge meets the far wall's corner column, x = 100
    };
    Machine& m = testing::freshMachine();
    for (const Case& c : cases) {
        const Drawn room = draw(m, [&] { _gDisplayBackGround(c.x, c.y, c.theta); });
        const std::string& t = room.text;
        int walls = 0;
        for (auto at = t.find("n= "); at != std::string::npos; at = t.find("n= ", at + 1)) ++walls;
        EXPECT_EQ(walls, c.far + c.right + c.nearWall) << c.x << "," << c.y << " at " << c.theta;
        EXPECT_EQ(t.find("GGGGGGGG") != std::string::npos, !c.far) << c.x << "," << c.y << " at " << c.theta;
        ASSERT_NE(t.find("n= "), std::string::npos);
        EXPECT_EQ(t[t.find("n= ") - 1], c.right ? '1' : '0') << c.x << "," << c.y << " at " << c.theta;
    }
}

// What the room writes before its walls: where the far wall meets the
// right wall and the right wall the near wall on the screen, two distances
// and the right wall's flag.
TEST(Room, CornersOnTheScreen) {
    struct Case { std::int16_t x, y, theta; const char* text; };
    const Case cases[] = {
        {10, 90, 45, "0.674741  1.0472  90931"},         // 45 degrees less the far corner's atan2(10, 90)
        {50, 10, 10, "GGGGGGGG0  0.371929  50501"},      // near corner: atan2(10, 50) plus 10 degrees
        {50, 50, 1, "GGGGGGGG0  0.802851  50701"},
        {10, 50, 89, "1.0472  1.0472  1021020"},         // the far wall fills the view
    };
    Machine& m = testing::freshMachine();
    for (const Case& c : cases) {
        const std::string text = draw(m, [&] { _gDisplayBackGround(c.x, c.y, c.theta); }).text;
        EXPECT_EQ(text.substr(0, text.find("n= ")), c.text) << c.x << "," << c.y << " at " << c.theta;
    }
}

TEST(Room, UpToSixtyDegreesTheRightWallShows) {
    Machine& m = testing::freshMachine();
    for (const auto& eye : {std::pair<std::int16_t, std::int16_t>{50, 50}, {20, 80}, {80, 20}})
        for (std::int16_t theta = 1; theta <= 60; ++theta) {
            const std::int16_t x = eye.first, y = eye.second;
            const Drawn room = draw(m, [&] { _gDisplayBackGround(x, y, theta); });
            const auto at = room.text.find("n= ");
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(room.text[at - 1], '1') << x << "," << y << " at " << theta;
        }
}

TEST(Room, NothingOutsideTheViewsItCanDraw) {
    struct Case { std::int16_t x, y, theta; };
    const Case cases[] = {
        {50, 50, -1}, {50, 50, 90}, {50, 50, 0},  // theta = 0 has no slope to divide by
        {0, 50, 45},  {100, 50, 45}, {50, 0, 45}, {50, 100, 45}, {-5, 50, 45}, {50, 120, 45}, {50, -1, 60},
    };
    Machine& m = testing::freshMachine();
    for (const Case& c : cases) {
        const Drawn room = draw(m, [&] { _gDisplayBackGround(c.x, c.y, c.theta); });
        EXPECT_TRUE(room.pixels.empty()) << c.x << "," << c.y << " at " << c.theta;
        EXPECT_TRUE(room.text.empty()) << c.x << "," << c.y << " at " << c.theta;
    }
}

TEST(Strip, FarEndClimbsOneRowALine) {
    testing::freshMachine();
    setMCGA();
    surfaceV1(10, 150, 200, 40, 60, 30, 1);
    for (int a = 0; a < 40; ++a) {
        EXPECT_EQ(vga[testing::offsetOf(200, 40 - a)], 1 + a / 2) << a;  // colour up by 15 over 30 lines
        EXPECT_EQ(vga[testing::offsetOf(10, 150 - 2 * a)], 1 + a / 2) << a;  // near end: 60/30 rows a line
    }
    EXPECT_EQ(vga[testing::offsetOf(200, 0)], 0);  // 40 lines are more than 30: no second stage
    for (int x = 0; x < 320; ++x) EXPECT_EQ(vga[x], 0) << x;
}

// The far end reaches row 0 after 20 lines, short of 30: lines 20..59 run in
// colour 50 from the near end to where each would cross row 0.
TEST(Strip, AfterTheFarEndLeavesTheScreenLinesEndOnTheTopRow) {
    Machine& m = testing::freshMachine();
    setMCGA();
    surfaceV1(10, 150, 200, 20, 60, 30, 1);
    for (int a = 0; a < 60; ++a) EXPECT_EQ(vga[testing::offsetOf(10, 150 - 2 * a)], a < 20 ? 1 + a / 2 : 50) << a;
    EXPECT_EQ(vga[testing::offsetOf(10, 30)], 0);
    // Crossings 10 + 190·(150 - 2a)/(130 - a): 198 for a = 21, 157 for 40, 95 for 59.
    for (int x : {198, 157, 95}) EXPECT_EQ(vga[x], 50) << x;

    const WriteLog line59 = testing::pixelWrites(m, [] { _gLineBres(10, 32, 95, 0, 50); });
    const WriteLog all = testing::pixelWrites(m, [] { surfaceV1(10, 150, 200, 20, 60, 30, 1); });
    EXPECT_TRUE(std::equal(line59.rbegin(), line59.rend(), all.rbegin()));
}

TEST(Strip, VerticalStripEndsStraightAbove) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const WriteLog drawn = testing::pixelWrites(m, [] { surfaceV1(100, 150, 100, 10, 40, 20, 1); });
    for (const WriteEvent& e : drawn) ASSERT_EQ(e.where % 320, 100);
    for (int y = 0; y <= 130; ++y) EXPECT_EQ(vga[testing::offsetOf(100, y)], 50) << y;
}

TEST(Strip, NoHeightNoStrip) {
    Machine& m = testing::freshMachine();
    EXPECT_TRUE(testing::pixelWrites(m, [] { surfaceV1(10, 150, 200, 40, 60, 0, 1); }).empty());
}

}  // namespace
}  // namespace velmora
