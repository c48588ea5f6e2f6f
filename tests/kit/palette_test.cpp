// The colour registers: one register through the ports, the whole palette
// saved, blacked out and restored.
#include <gtest/gtest.h>

#include "tests/kit/kit_support.hpp"

namespace velmora {
namespace {

// Register k holds a pattern that no two registers share.
void loadPattern(Machine& m, int shift) {
    // k % 64 and k / 4 together fix k, which keeps the registers distinct. The remainder by 64
    // holds each part to 0..63, and a shift of 5 changes each part of each register.
    for (int k = 0; k < 256; ++k)
        m.registers().at(k) = {std::uint8_t((k + shift) % 64), std::uint8_t((k / 4 + shift) % 64),
                               std::uint8_t((3 * k + shift) % 64)};
}

TEST(Palette, OneRegisterThroughThePorts) {
    Machine& m = testing::freshMachine();
    {
        testing::Recording rec(m);
        _gPal(7, 1, 2, 3);
        const WriteLog expected = {{WriteEvent::Port, 0x3C8, 7},
                                   {WriteEvent::Port, 0x3C9, 1},
                                   {WriteEvent::Port, 0x3C9, 2},
                                   {WriteEvent::Port, 0x3C9, 3}};
        EXPECT_EQ(rec.log, expected);
    }
    EXPECT_EQ(m.registers()[7], (Rgb6{1, 2, 3}));

    _gPal(200, 63, 0, 41);
    // 99 is outside the 0..63 of a colour part, so a variable left unset would show.
    std::uint8_t r = 99, g = 99, b = 99;
    testing::Recording rec(m);
    _gGrabPal(200, r, g, b);
    // Just the index written to 0x3C7 appears in the log; the three values read back leave no
    // entry.
    EXPECT_EQ(rec.log, (WriteLog{{WriteEvent::Port, 0x3C7, 200}}));
    EXPECT_EQ((Rgb6{r, g, b}), (Rgb6{63, 0, 41}));

    std::uint8_t x = 99;
    _gGrabPal(200, x, g, x);  // red, then blue, into the one variable
    // Red, 63, went into x first and was then replaced by blue, 41, so this pins the order of the
    // reads.
    EXPECT_EQ(x, 41);
    EXPECT_EQ(g, 0);
}

TEST(Palette, SaveAndRestoreLeaveRegister255Alone) {
    Machine& m = testing::freshMachine();
    loadPattern(m, 0);
    const auto saved = m.registers().all();
    const auto waits = m.retraceWaits();
    GrabPallette();
    EXPECT_EQ(m.retraceWaits(), waits);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ((Rgb6{pall2[3 * k], pall2[3 * k + 1], pall2[3 * k + 2]}), saved[k]) << k;

    loadPattern(m, 5);
    // Taken after the second pattern is loaded: register 255 now holds (4, 4, 2) where the saved
    // one held (63, 63, 61), so a restore that reached it would be noticed.
    const Rgb6 last = m.registers()[255];
    RestorePallette();
    EXPECT_EQ(m.retraceWaits(), waits + 1);
    for (int k = 0; k < 255; ++k) ASSERT_EQ(m.registers()[k], saved[k]) << k;
    EXPECT_EQ(m.registers()[255], last);
}

TEST(Palette, BlackoutRightAfterARetraceBegins) {
    Machine& m = testing::freshMachine();
    setMCGA();
    // Starting outside the retrace means Blackout has to wait for the next one, which the count
    // below shows.
    waitms(5);  // in the middle of a frame
    const auto waits = m.retraceWaits();
    Blackout();
    EXPECT_EQ(m.retraceWaits(), waits + 1);
    // The clock must still be inside the retrace when Blackout returns, after the last register
    // has been set.
    EXPECT_TRUE(m.clock().inRetrace(m.clock().now()));
    for (int k = 0; k < 256; ++k) ASSERT_EQ(m.registers()[k], (Rgb6{0, 0, 0})) << k;
}

}  // namespace
}  // namespace velmora
