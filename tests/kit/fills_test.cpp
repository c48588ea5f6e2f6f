// Screen fills: the fan's palette and steps, the whole fan with its
// rotations, and the screen of random colours.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

using testing::LineCall;

TEST(Fan, PaletteOfRedRamps) {
    testing::freshMachine();
    std::memset(pall, 7, sizeof pall);
    {
        testing::Recording rec(Machine::current());
        _gFanPalette();
        EXPECT_TRUE(rec.log.empty());  // pall only
    }
    struct Entry { int k, red; };
    const Entry entries[] = {{0, 0}, {1, 1}, {63, 63}, {64, 0}, {127, 63}, {128, 0}, {191, 63}, {192, 0}, {200, 8}};
    for (auto [k, red] : entries) EXPECT_EQ(pall[3 * k], red) << k;
    for (int k = 201; k < 256; ++k) EXPECT_EQ(pall[3 * k], 0) << k;
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(pall[3 * k + 1], 0) << k;
        EXPECT_EQ(pall[3 * k + 2], 0) << k;
    }
}

TEST(Fan, StepsAreTwoLinesInTheStepsColour) {
    struct Case { std::int16_t i; std::vector<LineCall> lines; };
    const Case cases[] = {
        {0, {{319, 199, 320, 0, 1}, {0, 0, 0, 199, 1}}},  // the left column, and a line onto x = 320
        {1, {{319, 199, 319, 0, 2}, {0, 0, 1, 199, 2}}},
        {198, {{319, 199, 122, 0, 199}, {0, 0, 198, 199, 199}}},
        {199, {{319, 199, 121, 0, 1}, {0, 0, 199, 199, 1}}},
        {320, {{319, 199, 0, 0, 122}, {0, 0, 320, 199, 122}}},  // the full diagonal, and one onto x = 320
    };
    Machine& m = testing::freshMachine();
    for (const Case& c : cases)
        EXPECT_EQ(testing::pixelWrites(m, [&] { _gFanStep(c.i); }), testing::linesWrites(m, c.lines)) << c.i;
}

// 321 steps, each the line from the bottom-right corner, the line from the
// top-left corner, then a rotation of all 256 registers after a retrace.
TEST(Fan, SetUpScreenStepsThenRotates) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const auto waits = m.retraceWaits();
    testing::Recording rec(m);
    SetUpScreen();
    EXPECT_EQ(m.retraceWaits(), waits + 321);

    std::size_t at = 0;
    for (std::int16_t i = 0; i <= 320; ++i) {
        const std::uint16_t col = std::uint16_t(i % 199 + 1);
        const WriteLog lines = testing::linesWrites(m, {{319, 199, std::int16_t(320 - i), 0, col}, {0, 0, i, 199, col}});
        ASSERT_LE(at + lines.size() + 1024, rec.log.size()) << i;
        ASSERT_TRUE(std::equal(lines.begin(), lines.end(), rec.log.begin() + at)) << "step " << i;
        at += lines.size();
        for (int reg = 0; reg < 256; ++reg, at += 4) {
            ASSERT_EQ(rec.log[at], (WriteEvent{WriteEvent::Port, 0x3C8, std::uint8_t(reg)})) << "step " << i;
            ASSERT_EQ(rec.log[at + 1].where, 0x3C9);
        }
    }
    EXPECT_EQ(at, rec.log.size());

    // 321 rotations: 121 entries on from the fan palette, and in the registers.
    for (int k = 1; k <= 200; ++k) {
        const int from = (k - 1 - 121 + 200) % 200 + 1;
        EXPECT_EQ(pall[3 * k], from % 64) << k;
        EXPECT_EQ(m.registers()[k], (Rgb6{std::uint8_t(from % 64), 0, 0})) << k;
    }
}

TEST(Fill, EveryVisiblePixelOnceColumnByColumn) {
    Machine& m = testing::freshMachine();
    setMCGA();
    for (int i = 64000; i < 65536; ++i) vga[i] = 0xAA;
    const WriteLog writes = testing::pixelWrites(m, HiddenScreenSetup);
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(vga[i], 0xAA) << i;  // nothing past the screen

    testing::freshMachine();  // the generator from its start again
    ASSERT_EQ(writes.size(), 64000u);
    std::size_t n = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y, ++n) {
            ASSERT_EQ(writes[n].where, testing::offsetOf(x, y)) << n;
            ASSERT_EQ(writes[n].value, velmora::rand() % 256) << n;
        }
}

}  // namespace
}  // namespace velmora
