// Pause, single-step and the inspector, driven through the machine as a
// front end drives it.
#include <gtest/gtest.h>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(Pause, SingleStepShowsALineOnePixelAtATime) {
    Machine& m = testing::freshMachine();
    setMCGA();
    std::vector<std::pair<int, int>> seen;
    m.onHold = [&](Machine& held) {
        // Each time the machine stands still, the newest write is on screen.
        std::uint16_t last = held.lastWrites().back();
        seen.emplace_back(last % 320, last / 320);
        EXPECT_EQ(vga[last], 1);
        held.stepPixels(1);
    };
    m.pause();
    _gLineBres(0, 0, 5, 2, 1);
    m.resume();
    m.onHold = nullptr;
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
}

TEST(Pause, FrameStepRunsOnToTheNextFrame) {
    Machine& m = testing::freshMachine();
    setMCGA();
    std::vector<std::uint64_t> framesAtHold;
    std::vector<std::int64_t> clockAtHold;
    m.onHold = [&](Machine& held) {
        framesAtHold.push_back(held.framesShown());
        clockAtHold.push_back(held.clock().now());
        if (framesAtHold.size() < 3) held.stepFrame();
        else held.resume();
    };
    m.pause();
    waitms(100);  // seven frames of machine time
    m.onHold = nullptr;
    ASSERT_EQ(framesAtHold.size(), 3u);
    EXPECT_EQ(framesAtHold[1], framesAtHold[0] + 1);
    EXPECT_EQ(framesAtHold[2], framesAtHold[1] + 1);
    EXPECT_EQ(clockAtHold[1], m.clock().frameStart(std::int64_t(framesAtHold[1])));  // held right at the frame's start
    EXPECT_EQ(m.clock().now(), 100'000'000);
}

TEST(Pause, PaletteChangesWaitWhilePaused) {
    Machine& m = testing::freshMachine();
    setMCGA();
    int holds = 0;
    m.onHold = [&](Machine& held) {
        ++holds;
        EXPECT_EQ(held.registers()[5], (Rgb6{42, 0, 42}));  // not yet written
        held.resume();
    };
    m.pause();
    _gPal(5, 1, 2, 3);
    m.onHold = nullptr;
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(m.registers()[5], (Rgb6{1, 2, 3}));
}

TEST(Inspector, TellsWhatAPixelHolds) {
    Machine& m = testing::freshMachine();
    setMCGA();
    _gPal(200, 63, 10, 5);
    memPutPixel(10, 20, 200);
    PixelInfo p = m.inspect(10, 20);
    EXPECT_EQ(p.offset, 6410);
    EXPECT_EQ(p.index, 200);
    EXPECT_EQ(p.colour, (Rgb6{63, 10, 5}));
    setText();
    cout << "A";
    PixelInfo t = m.inspect(3, 5);  // inside the first cell
    EXPECT_EQ(t.index, 'A');
    EXPECT_EQ(t.attribute, 0x07);
}

}  // namespace
}  // namespace velmora
