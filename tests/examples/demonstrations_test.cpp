// The demonstrations' pictures, from the snapshots of headless runs.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/run_program.hpp"
#include "velmora/pc/colour_registers.hpp"

namespace velmora::testing {
namespace {

std::set<int> coloursOf(const IndexedImage& img) { return {img.pixels.begin(), img.pixels.end()}; }
int at(const IndexedImage& img, int x, int y) { return img.pixels[std::size_t(y) * img.width + x]; }

// Runs choice `n` with `keys` typed for it, then ends at the menu.
ProgramRun demo(int n, const std::string& keys, const std::string& name, const std::string& speed = "max") {
    return runHeadless(EXAMPLES_PROGRAM, "keys " + std::to_string(n) + "\\n" + keys + "10\\n\n",
                       std::string(EXAMPLES_VARIANT "-pic-") + name, "", {"VELMORA_SPEED=" + speed});
}

TEST(Pictures, BresenhamLinesWrapAtTheLeftEdge) {
    ProgramRun run = demo(1, "xxx", "line");
    IndexedImage img = run.image(6);
    EXPECT_EQ(coloursOf(img), (std::set<int>{0, 1, 5, 10, 15, 20, 25, 30, 35}));
    // Ends on x = 320 appear at the left edge, one row lower.
    EXPECT_EQ(at(img, 0, 1), 1);
    EXPECT_EQ(at(img, 0, 101), 10);
    EXPECT_EQ(at(img, 0, 151), 15);
    EXPECT_EQ(at(img, 0, 51), 20);
}

TEST(Pictures, AntialiasedLinesCoverTheAliasedOnes) {
    ProgramRun run = demo(3, "xxxx", "aaline");
    EXPECT_EQ(coloursOf(run.image(6)), (std::set<int>{0, 1}));
    IndexedImage bands = run.image(7);
    std::set<int> used = coloursOf(bands);
    for (int c : {30, 40, 50}) EXPECT_TRUE(used.count(c)) << c;
    for (int c : used) EXPECT_TRUE(c == 0 || c == 1 || c == 30 || c == 40 || c == 50) << c;
    const int band[5] = {50, 40, 30, 40, 50};  // the horizontal band across row 100
    for (int k = 0; k < 5; ++k) EXPECT_EQ(at(bands, 20, 98 + k), band[k]) << k;
}

TEST(Pictures, CircleWithAKeyTypedAheadSkipsTheAnimation) {
    ProgramRun run = demo(2, "xxx", "circle-ahead");
    IndexedImage img = run.image(6);
    EXPECT_EQ(coloursOf(img), (std::set<int>{0, 17}));
    EXPECT_EQ(at(img, 240, 100), 17);
}

TEST(Pictures, CircleAnimationEndedByAKey) {
    // The script's clock starts with the program: the title takes about 28 s.
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys 2\\nx\nwait 31000\nkeys kx10\\n\n",
                                 EXAMPLES_VARIANT "-pic-circle-anim");
    EXPECT_EQ(run.status, 0);
    IndexedImage img = run.image(6);
    EXPECT_EQ(coloursOf(img), (std::set<int>{0, 17, 64}));  // a finished pass: radii 15..77 all in colour 64
    for (int r : {15, 40, 77}) EXPECT_EQ(at(img, 160 + r, 100), 64) << r;
    EXPECT_EQ(at(img, 240, 100), 17);
    EXPECT_EQ(at(img, 160, 100), 0);
}

TEST(Pictures, SurfaceIsGradedFromTheCentre) {
    ProgramRun run = demo(4, "xxxx", "surface");
    EXPECT_EQ(coloursOf(run.image(6)), (std::set<int>{0, 1}));
    IndexedImage img = run.image(7);
    // The centre line is colour 1 where the next lines of the fan, which
    // lean in towards the bottom, have not covered it.
    for (int y = 0; y < 100; ++y) ASSERT_EQ(at(img, 160, y), 1) << y;
    EXPECT_EQ(at(img, 160, 199), 2);
    EXPECT_EQ(at(img, 97, 0), 64);
    EXPECT_EQ(at(img, 223, 0), 64);
    EXPECT_EQ(at(img, 96, 0), 0);
    for (int c : coloursOf(img)) EXPECT_LE(c, 64);
}

TEST(Pictures, ShadingStemColoursAndPalettes) {
    struct Case { int choice; const char* name; int stem[8]; };
    const Case cases[] = {
        {5, "flat", {1, 9, 17, 25, 33, 41, 49, 57}},
        {6, "gouraud", {8, 16, 24, 32, 40, 48, 56, 64}},
        {7, "phong", {36, 40, 44, 48, 52, 56, 60, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndexedImage img = demo(c.choice, "xxx", c.name).image(6);
        for (int q = 0; q < 8; ++q) {
            EXPECT_EQ(at(img, 161 - q, 125), c.stem[q]) << q;
            EXPECT_EQ(at(img, 161 + q, 125), c.stem[q]) << q;
        }
        std::set<int> used = coloursOf(img);
        if (c.choice == 5) {
            EXPECT_EQ(used, (std::set<int>{0, 1, 9, 17, 25, 33, 41, 49, 57}));
        }
        if (c.choice == 6) {
            for (int k = 0; k <= 64; ++k) EXPECT_TRUE(used.count(k)) << k;
        }
        if (c.choice == 7) {
            std::set<int> stem;
            for (int y = 101; y <= 150; ++y)
                for (int x = 150; x <= 172; ++x) stem.insert(at(img, x, y));
            for (int inner : {1, 2, 5, 10, 17, 26}) {
                EXPECT_TRUE(used.count(inner)) << inner;
                EXPECT_FALSE(stem.count(inner)) << inner;
            }
        }
    }
}

TEST(Pictures, Reflection2DMirrorsAboutTheAxis) {
    ProgramRun run = demo(8, "xxxx", "reflect2d");
    IndexedImage first = run.image(6), second = run.image(7);
    int minX = 320, maxX = -1, leftMin = 320, leftMax = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (at(first, x, y) && x < 150) leftMin = std::min(leftMin, x), leftMax = std::max(leftMax, x);
            if (at(second, x, y) != at(first, x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    EXPECT_EQ(leftMin, 10);
    EXPECT_EQ(leftMax, 110);
    EXPECT_EQ(minX, 210);  // only the mirrored figure is added, in x = 210..310
    EXPECT_EQ(maxX, 310);
    // The lowest tick runs from (157, 200), below the screen, up to (164, 196).
    EXPECT_EQ(at(first, 164, 196), 30);
    EXPECT_EQ(at(first, 157, 199), 38);
    EXPECT_EQ(at(first, 160, 0), 10);  // the axis
    EXPECT_EQ(at(first, 159, 0), 35);
}

TEST(Pictures, Reflection3DHorizonAndFloor) {
    ProgramRun run = demo(9, "xxxx", "reflect3d");
    for (int n : {6, 7}) {
        IndexedImage img = run.image(n);
        EXPECT_EQ(at(img, 10, 120), 50);
        EXPECT_EQ(at(img, 10, 121), 33);
        EXPECT_EQ(at(img, 10, 122), 17);
        EXPECT_EQ(at(img, 10, 100), 30);  // a wall band's centre row
        EXPECT_EQ(at(img, 10, 135), 40);  // a floor band's centre row
    }
    IndexedImage scene = run.image(6), reflected = run.image(7);
    EXPECT_EQ(at(reflected, 68, 190), 8);  // the reflected bowl's centre line, colour i + 8 for i = 0
    EXPECT_NE(at(scene, 68, 190), 8);
}

TEST(Pictures, RampFollowsTheBuild) {
    IndexedImage img = demo(1, "xxx", "ramp").image(6);
#ifdef WARM_RAMP
    EXPECT_EQ(img.palette[1], (std::array<std::uint8_t, 3>{255, 215, 0}));
    EXPECT_EQ(img.palette[64], (std::array<std::uint8_t, 3>{4, 0, 0}));
#else
    EXPECT_EQ(img.palette[1], (std::array<std::uint8_t, 3>{0, 255, 0}));
    EXPECT_EQ(img.palette[64], (std::array<std::uint8_t, 3>{0, 4, 0}));
#endif
    EXPECT_EQ(img.palette[1], img.palette[2]);
}

TEST(Pictures, TitleEndsWithTheFadedLogo) {
    ProgramRun run = runHeadless(EXAMPLES_PROGRAM, "keys 10\\n\n", EXAMPLES_VARIANT "-title", "", {"VELMORA_SPEED=max"});
    IndexedImage logo = run.image(2);  // taken as the title switches to text
    const int greens[9] = {0, 30, 14, 9, 6, 5, 4, 3, 1};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(logo.palette[i], (std::array<std::uint8_t, 3>{0, expand6(std::uint8_t(greens[i])), 0})) << i;
    EXPECT_EQ(at(logo, 0, 0), 8);
    EXPECT_EQ(at(logo, 38, 70), 1);  // the first E's stem
}

}  // namespace
}  // namespace velmora::testing
