// The title sequence in machine time.
#include <gtest/gtest.h>

#include "examples/demonstrations.hpp"
#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(Title, RotationsRetraceWaitsAndPauses) {
    Machine& m = testing::freshMachine();
    setMCGA();
    auto t0 = m.now();
    _gTitleFan();
    EXPECT_EQ(m.retraceWaits(), 1284u);  // one per rotation
    Blackout();
    _gDrawLogo();
    EXPECT_EQ(m.retraceWaits(), 1285u);
    auto beforeUp = m.now();
    _gLogoFadeUp();
    auto up = m.now() - beforeUp;
    EXPECT_EQ(m.retraceWaits(), 1293u);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(m.registers()[i].g, 31 / i + 1) << i;
    EXPECT_EQ(m.registers()[8], (Rgb6{0, 1, 0}));
    auto beforeDown = m.now();
    _gLogoFadeDown();
    auto down = m.now() - beforeDown;
    EXPECT_EQ(m.retraceWaits(), 1301u);
    const int greens[8] = {30, 14, 9, 6, 5, 4, 3, 1};
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(m.registers()[i], (Rgb6{0, std::uint8_t(greens[i - 1]), 0})) << i;

    // The pauses are 7200 ms and 2591 ms; each register's retrace wait adds
    // at most one frame.
    const double frame = m.clock().period();
    EXPECT_GE(up, 7'200'000'000);
    EXPECT_LE(up, 7'200'000'000 + 8 * frame);
    EXPECT_GE(down, 2'591'000'000);
    EXPECT_LE(down, 2'591'000'000 + 8 * frame);
    // The whole sequence: at least its 1301 frames and its pauses, about 28 s.
    double total = double(m.now() - t0);
    EXPECT_GE(total, 1284 * frame + 9'791'000'000.0);
    EXPECT_LE(total, 1301 * frame + 9'791'000'000.0 + frame);
}

}  // namespace
}  // namespace velmora
