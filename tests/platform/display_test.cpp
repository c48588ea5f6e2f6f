// The display: where pixels land in the window, the clear, the retrace, the
// off-screen picture and the pixel cost.
#include <gtest/gtest.h>

#include "kit/device/device.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(Display, MemPutPixelWrapsInsideTheWindow) {
    struct Case { std::int16_t x, y; std::uint16_t offset; };
    const Case cases[] = {
        {0, 0, 0},        {319, 199, 63999}, {320, 10, 3520},  // (0, 11): no clipping at the right
        {320, 199, 64000}, {0, 200, 64000},  {0, -1, 65216},   // undisplayed
        {0, 205, 64},  // 320 * 205 wraps to 64, the visible pixel (64, 0)
    };
    testing::freshMachine();
    for (const auto& c : cases) {
        setMCGA();
        memPutPixel(c.x, c.y, 77);
        EXPECT_EQ(vga[c.offset], 77) << c.x << "," << c.y;
        int set = 0;
        for (int i = 0; i < 65536; ++i) set += vga[i] != 0;
        EXPECT_EQ(set, 1);
    }
}

TEST(Display, IntPutPixelMatchesOnScreenAndIgnoresOffScreen) {
    testing::freshMachine();
    setMCGA();
    intPutPixel(10, 20, 5);
    EXPECT_EQ(vga[10 + 320 * 20], 5);
    intPutPixel(320, 10, 6);
    EXPECT_EQ(vga[3520], 0);
}

TEST(Display, ClearScreenFillsAllButTheLastByte) {
    testing::freshMachine();
    setMCGA();
    vga[65535] = 9;
    _gClearScr(8);
    for (int i = 0; i < 65535; ++i) ASSERT_EQ(vga[i], 8) << i;
    EXPECT_EQ(vga[65535], 9);
}

TEST(Display, ModeSwitchClearsAndLoadsDefaultColours) {
    Machine& m = testing::freshMachine();
    setMCGA();
    memPutPixel(1, 1, 3);
    m.registers().at(1) = {1, 2, 3};
    setMCGA();
    EXPECT_EQ(vga[321], 0);
    // The VGA BIOS defaults: blue, a grey, the first hue circle, black at the end.
    EXPECT_EQ(m.registers()[1], (Rgb6{0, 0, 42}));
    EXPECT_EQ(m.registers()[15], (Rgb6{63, 63, 63}));
    EXPECT_EQ(m.registers()[24], (Rgb6{28, 28, 28}));
    EXPECT_EQ(m.registers()[32], (Rgb6{0, 0, 63}));
    EXPECT_EQ(m.registers()[40], (Rgb6{63, 0, 0}));
    EXPECT_EQ(m.registers()[104], (Rgb6{0, 0, 28}));
    EXPECT_EQ(m.registers()[247], (Rgb6{11, 12, 16}));
    EXPECT_EQ(m.registers()[248], (Rgb6{0, 0, 0}));
    setText();
    EXPECT_EQ(m.mode(), VideoMode::Text80x25);
    EXPECT_EQ(m.text().cursorRow(), 0);
}

TEST(Display, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
    Machine& m = testing::freshMachine();
    setMCGA();  // the display's timing starts with a frame: the machine is in retrace now
    auto& clock = m.clock();
    ASSERT_TRUE(clock.inRetrace(clock.now()));
    WaitRetrace();
    EXPECT_EQ(clock.now(), clock.frameStart(1));  // not at once, inside the running retrace
    WaitRetrace();
    EXPECT_EQ(clock.now(), clock.frameStart(2));
    waitms(3);
    WaitRetrace();
    EXPECT_EQ(clock.now(), clock.frameStart(3));
    EXPECT_NEAR(double(clock.frameStart(70) - clock.frameStart(0)), 70 * 1e9 / 70.09, 1.0);
    EXPECT_EQ(m.retraceWaits(), 3u);
}

TEST(Display, EveryPixelCostsAShareOfAFrame) {
    Machine& m = testing::freshMachine("", 1000);
    setMCGA();
    auto t0 = m.now();
    for (int i = 0; i < 2500; ++i) memPutPixel(std::int16_t(i % 320), 0, 1);
    EXPECT_NEAR(double(m.now() - t0), 2.5 * m.clock().period(), 2.0);
}

TEST(Display, OffScreenPicture) {
    testing::freshMachine();
    setMCGA();
    vAdd = nullptr;
    vga[0] = 4;
    _gSplat();  // nothing to copy yet
    EXPECT_EQ(vga[0], 4);
    _gSetVirtual();
    ASSERT_NE(vAdd, nullptr);
    vAdd[0] = 7;
    vAdd[63999] = 8;
    vga[64000] = 9;
    _gSplat();
    EXPECT_EQ(vga[0], 7);
    EXPECT_EQ(vga[63999], 8);
    EXPECT_EQ(vga[64000], 9);  // the undisplayed tail is not touched
    _gShutDown();
    vAdd = nullptr;
}

}  // namespace
}  // namespace velmora
