// The pixel accounting of routines that count their pixels themselves: the
// same machine time, frames and write numbers as one count a pixel.
#include <gtest/gtest.h>

#include <functional>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora {
namespace {

TEST(PixelMeter, RoutinesThatCountThemselvesPayEveryPixelOnTime) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::uint64_t pixels;
    };
    const Case cases[] = {
        {"line", [] { _gLineBres(0, 0, 249, 10, 1); }, 250},
        {"circle", [] { _gMidPtCircle(100, 100, 30, 2); }, 8 * 22},  // 22 octant points for r = 30
        {"fan", [] { _gAntiAliasedLineV_G(0, 50, 99, 50, 2, 2, 10, 4); }, 4 * 100},
        // Counted at once when the whole circle fits before the frame ends
        // (64 of at most 88 for r = 10, of 100), one at a time when not (the
        // second one): the account is the same.
        {"circles that fit and one that does not", [] {
             _gMidPtCircle(50, 50, 10, 2);
             _gMidPtCircle(50, 50, 10, 3);
             _gMidPtCircle(50, 50, 0, 4);
             _gMidPtCircle(50, 50, -3, 5);
         }, 2 * 8 * 8 + 8 + 8},
        {"lines and a circle", [] {
             for (int i = 0; i < 3; ++i) _gLineBres(0, std::int16_t(i), 150, std::int16_t(i), 1);
             _gMidPtCircle(100, 100, 30, 2);
         }, 3 * 151 + 8 * 22},
    };
    struct Account {
        std::uint64_t writes, frames;
        RetraceClock::Nanos time;
        bool operator==(const Account&) const = default;
    };
    // 100 pixel writes a frame, from a fresh machine.
    auto accountOf = [](const std::function<void()>& draw) {
        Machine& m = testing::freshMachine("", 100);
        setMCGA();
        draw();
        return Account{m.pixelWrites(), m.framesShown(), m.now()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Account kit = accountOf(c.draw);
        const Account onePixelAtATime = accountOf([&] {
            for (std::uint64_t i = 0; i < c.pixels; ++i) memPutPixel(std::int16_t(i % 320), 199, 1);
        });
        EXPECT_EQ(kit.writes, c.pixels);
        EXPECT_TRUE(kit == onePixelAtATime) << kit.frames << " frames, " << kit.time << " ns against "
                                            << onePixelAtATime.frames << ", " << onePixelAtATime.time;
    }
}

TEST(PixelMeter, EachPixelIsCountedAsItIsWrittenWhileSomeoneSeesEachOne) {
    Machine& m = testing::freshMachine();
    setMCGA();
    testing::Recording rec(m);
    std::vector<std::uint64_t> numbers;
    m.onHold = [&](Machine& held) {
        numbers.push_back(held.pixelWrites());
        held.stepPixels(1);
    };
    m.pause();
    const std::uint64_t before = m.pixelWrites();
    _gMidPtCircle(50, 50, 2, 3);
    m.onHold = nullptr;
    m.resume();
    ASSERT_EQ(numbers.size(), 24u);  // three octant points
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], before + i + 1);
    EXPECT_EQ(rec.pixels().size(), 24u);
}

}  // namespace
}  // namespace velmora
