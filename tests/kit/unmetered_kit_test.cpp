// The benchmark's copies of the kit's loops without the machine's accounting
// (bench/unmetered_kit.hpp) draw exactly the kit's pixels: the ratio the
// benchmark reports is the cost of the accounting alone only while they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/unmetered_kit.hpp"
#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

// The window after `draw` over a screen of stripes (so that a pixel the copy
// leaves out, or puts in the wrong colour, shows wherever it falls).
std::vector<std::uint8_t> screenAfter(const std::function<void()>& draw) {
    testing::freshMachine();
    setMCGA();
    for (int i = 0; i < 65536; ++i) vga[i] = std::uint8_t(200 + i % 7);
    draw();
    return std::vector<std::uint8_t>(vga, vga + 65536);
}

// The stripes alone: each case must draw something over them.
const std::vector<std::uint8_t>& untouched() {
    static const auto screen = screenAfter([] {});
    return screen;
}

struct Line {
    std::int16_t xa, ya, xb, yb;
};

TEST(UnmeteredKit, LinesOfEverySlopeAreTheKitsPixels) {
    std::vector<Line> lines = {
        {0, 0, 0, 0},     {5, 5, 5, 5},       {0, 0, 319, 0},    {319, 199, 0, 199}, {10, 0, 10, 199},
        {10, 199, 10, 0}, {0, 0, 319, 199},   {319, 199, 0, 0},  {0, 199, 319, 0},   {319, 0, 0, 199},
        {0, 0, 4, 2},     {4, 0, 0, 4},       {2, 0, 0, 5},      {0, 5, 2, 0},       {100, 100, 101, 199},
        {300, 10, 20, 11}, {-20, -5, 340, 210}, {160, 100, 400, -50},
    };
    // And the benchmark's own fans.
    for (std::int16_t i = 0; i < 320; i += 8) {
        lines.push_back({0, 0, 319, std::int16_t(i * 199 / 319)});
        lines.push_back({0, 0, i, 199});
        lines.push_back({319, 199, std::int16_t(319 - i), 0});
    }
    for (const Line& l : lines) {
        SCOPED_TRACE(::testing::Message() << l.xa << "," << l.ya << " to " << l.xb << "," << l.yb);
        const auto kit = screenAfter([&] { _gLineBres(l.xa, l.ya, l.xb, l.yb, 9); });
        ASSERT_NE(kit, untouched());
        EXPECT_EQ(screenAfter([&] { unmetered::lineBres(l.xa, l.ya, l.xb, l.yb, 9); }), kit);
    }
}

TEST(UnmeteredKit, CirclesAreTheKitsPixels) {
    const std::int16_t circles[][3] = {{160, 100, 0}, {160, 100, 1}, {160, 100, 2},  {160, 100, 10}, {160, 100, 99},
                                       {0, 0, 30},    {319, 199, 45}, {10, 100, 150}, {200, 50, 7}};
    for (const auto& c : circles) {
        SCOPED_TRACE(::testing::Message() << "centre " << c[0] << "," << c[1] << " radius " << c[2]);
        const auto kit = screenAfter([&] { _gMidPtCircle(c[0], c[1], c[2], 12); });
        ASSERT_NE(kit, untouched());
        EXPECT_EQ(screenAfter([&] { unmetered::midPtCircle(c[0], c[1], c[2], 12); }), kit);
    }
}

TEST(UnmeteredKit, AntialiasedBandsOfEqualHalfWidthsAreTheKitsPixels) {
    struct Band {
        std::int16_t x1, y1, x2, y2, h, a1, a2;
    };
    std::vector<Band> bands = {{0, 100, 319, 100, 1, 30, 30}, {0, 10, 319, 190, 5, 16, 15}, {20, 150, 300, 60, 2, 40, 8}};
    for (std::int16_t y = 20; y < 200; y += 20) bands.push_back({0, y, 319, std::int16_t(200 - y), 3, 30, 30});
    for (const Band& b : bands) {
        SCOPED_TRACE(::testing::Message() << b.x1 << "," << b.y1 << " to " << b.x2 << "," << b.y2 << " half-width " << b.h);
        const auto kit = screenAfter([&] { _gAntiAliasedLineV_G(b.x1, b.y1, b.x2, b.y2, b.h, b.h, b.a1, b.a2); });
        ASSERT_NE(kit, untouched());
        EXPECT_EQ(screenAfter([&] { unmetered::antiAliasedLineV(b.x1, b.y1, b.x2, b.y2, b.h, b.h, b.a1, b.a2); }), kit);
    }
}

}  // namespace
}  // namespace velmora
