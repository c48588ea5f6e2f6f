// The colour ramp, in the colour this test program is built with: warm
// (red to yellow) with WARM_RAMP, green without.
#include <gtest/gtest.h>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

#ifdef WARM_RAMP
constexpr bool warm = true;
#else
constexpr bool warm = false;
#endif

// The register a ramp of this build gives for a level.
Rgb6 rampColour(int level) {
    return warm ? Rgb6{std::uint8_t(level), std::uint8_t(level * 843 / 1000), 0} : Rgb6{0, std::uint8_t(level), 0};
}

TEST(Ramp, TheDemonstrationsRamp) {
    struct Row { int reg; Rgb6 green, warm; };
    const Row rows[] = {
        {1, {0, 63, 0}, {63, 53, 0}}, {2, {0, 63, 0}, {63, 53, 0}},  {3, {0, 62, 0}, {62, 52, 0}},
        {8, {0, 57, 0}, {57, 48, 0}}, {33, {0, 32, 0}, {32, 26, 0}}, {53, {0, 12, 0}, {12, 10, 0}},
        {63, {0, 2, 0}, {2, 1, 0}},   {64, {0, 1, 0}, {1, 0, 0}},
    };
    Machine& m = testing::freshMachine();
    setMCGA();
    const Rgb6 background = m.registers()[0], beyond = m.registers()[65];
    _gSetG_Pal(1, 64);
    for (const Row& row : rows) EXPECT_EQ(m.registers()[row.reg], warm ? row.warm : row.green) << row.reg;
    for (int k = 3; k <= 64; ++k) EXPECT_EQ(m.registers()[k], rampColour(65 - k)) << k;
    EXPECT_EQ(m.registers()[0], background);
    EXPECT_EQ(m.registers()[65], beyond);
}

// a2 = 63 gives every level once, 63 down to 1.
TEST(Ramp, EveryLevel) {
    Machine& m = testing::freshMachine();
    _gSetG_Pal(100, 63);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(m.registers()[100 + i], rampColour(63 - i)) << i;
}

TEST(Ramp, ShortAndWrappingRamps) {
    Machine& m = testing::freshMachine();
    for (int k = 0; k < 256; ++k) m.registers().at(k) = {7, 7, 7};
    {
        testing::Recording rec(m);
        _gSetG_Pal(9, 0);  // no register, no division
        EXPECT_TRUE(rec.log.empty());
    }
    _gSetG_Pal(9, 1);
    EXPECT_EQ(m.registers()[9], rampColour(63));
    EXPECT_EQ(m.registers()[10], (Rgb6{7, 7, 7}));

    _gSetG_Pal(200, 100);  // registers 200..255, then 0..43
    for (int i = 0; i < 100; ++i) EXPECT_EQ(m.registers()[(200 + i) % 256], rampColour(63 - 63 * i / 100)) << i;
    for (int k = 44; k < 200; ++k) EXPECT_EQ(m.registers()[k], (Rgb6{7, 7, 7})) << k;
}

// The product 63*i keeps 16 bits: from i = 1041 on it wraps, and the levels
// start again near the top.
TEST(Ramp, SixteenBitLevels) {
    Machine& m = testing::freshMachine();
    testing::Recording rec(m);
    _gSetG_Pal(0, 1100);
    ASSERT_EQ(rec.log.size(), 4u * 1100);
    auto levelOf = [&](int i) { return rec.log[4 * i + (warm ? 1 : 2)].value; };
    EXPECT_EQ(levelOf(1040), 63 - 65520 / 1100);  // 4
    EXPECT_EQ(levelOf(1041), 63 - 47 / 1100);     // 63
    EXPECT_EQ(rec.log[4 * 1041].where, 0x3C8);
    EXPECT_EQ(rec.log[4 * 1041].value, 1041 % 256);
}

}  // namespace
}  // namespace velmora
