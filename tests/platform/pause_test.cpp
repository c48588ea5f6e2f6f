// Pause, single-step and the inspector, driven through the machine as a
// front end drives it.
#include <gtest/gtest.h>

#include <cmath>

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

namespace velmora {
namespace {

// Where each pause point stopped the machine: the writes made so far and
// the machine time, at each hold (which resumes).
struct Stop {
    std::uint64_t writes;
    std::int64_t ns;
    bool operator==(const Stop&) const = default;
};

TEST(PauseAt, ARoutinesFirstWriteWriteNAndAMomentEachStopTheMachineOnce) {
    const struct {
        const char* points;
        std::vector<Stop> stops;
    } cases[] = {
        // The circle's 32 writes first, then the line: stopped before its first.
        {"_gLineBres", {{32, 0}}},
        {"write 3", {{2, 0}}},
        {"write 45, _gMidPtCircle", {{0, 0}, {44, 0}}},
        // At 100 pixels a frame (speed 100 below) a write takes a hundredth
        // of a frame: 10 ms is reached at the first write that begins then.
        {"0.01s", {{0, 10'000'000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        Machine& m = testing::freshMachine("", 100);
        setMCGA();
        std::vector<PausePoint> points;
        std::string why;
        ASSERT_TRUE(parsePausePoints(c.points, points, why)) << why;
        m.pauseAt(points);
        std::vector<Stop> stops;
        m.onHold = [&](Machine& held) {
            stops.push_back({held.pixelWrites(), held.clock().now()});
            held.resume();
        };
        _gMidPtCircle(100, 100, 4, 3);
        _gLineBres(0, 0, 99, 0, 1);
        _gLineBres(0, 5, 99, 5, 1);  // a second line: the point was used once
        m.onHold = nullptr;
        EXPECT_EQ(stops.size(), c.stops.size());
        for (std::size_t i = 0; i < stops.size() && i < c.stops.size(); ++i) {
            // pixelWrites counts the write being held before, not yet made.
            if (c.stops[i].ns == 0) {
                EXPECT_EQ(stops[i].writes, c.stops[i].writes + 1) << i;
            } else {
                const double period = double(m.clock().period());
                const auto first = std::uint64_t(std::ceil(double(c.stops[i].ns) * 100 / period)) + 1;
                EXPECT_EQ(stops[i].writes, first) << i;
            }
        }
    }
}

TEST(PauseAt, ThePixelHeldBeforeIsNotYetOnTheScreenAndAStepPutsItThere) {
    Machine& m = testing::freshMachine();
    setMCGA();
    m.pauseAt({{PausePoint::Routine, "_gLineBres"}});
    int holds = 0;
    m.onHold = [&](Machine& held) {
        ++holds;
        if (holds == 1) {
            EXPECT_EQ(held.displayMemory()[10 + 320 * 10], 0);
            held.stepPixels(1);
        } else {
            EXPECT_EQ(held.displayMemory()[10 + 320 * 10], 6);
            EXPECT_EQ(held.displayMemory()[11 + 320 * 10], 0);
            held.resume();
        }
    };
    _gLineBres(10, 10, 20, 10, 6);
    m.onHold = nullptr;
    EXPECT_EQ(holds, 2);
    EXPECT_FALSE(m.paused());
}

TEST(PauseAt, BeforeTheNextWriteNothingIsWrittenOrToTakeBackAndAStepWritesIt) {
    Machine& m = testing::freshMachine();
    setMCGA();
    memPutPixel(0, 0, 3);  // a write before: not the pause's to take back
    m.pauseBeforeNextWrite();
    int holds = 0;
    m.onHold = [&](Machine& held) {
        if (++holds == 1) {
            EXPECT_EQ(held.displayMemory()[10 + 320 * 10], 0);
            EXPECT_FALSE(held.stepBack());
            EXPECT_EQ(held.displayMemory()[0], 3);
            held.stepPixels(1);
        } else {
            EXPECT_EQ(held.displayMemory()[10 + 320 * 10], 6);
            held.resume();
        }
    };
    _gLineBres(10, 10, 20, 10, 6);
    EXPECT_EQ(holds, 2);
    // Taken back before any write, it stops nothing.
    m.pauseBeforeNextWrite();
    m.pauseBeforeNextWrite(false);
    _gLineBres(10, 12, 20, 12, 6);
    m.onHold = nullptr;
    EXPECT_EQ(holds, 2);
    EXPECT_FALSE(m.paused());
}

TEST(PauseAt, BadValuesAreRefusedNamingTheItem) {
    for (const char* bad : {"", "write", "write 0", "write x", "12.5", "1.2.3s", "my line", "3abc", "a,,b",
                            "_gLineBres;rm"}) {
        SCOPED_TRACE(bad);
        std::vector<PausePoint> points;
        std::string why;
        EXPECT_FALSE(parsePausePoints(bad, points, why));
        EXPECT_FALSE(why.empty());
    }
    std::vector<PausePoint> points;
    std::string why;
    ASSERT_TRUE(parsePausePoints(" _gLineBres , write 584181,12.5s", points, why)) << why;
    EXPECT_EQ(points, (std::vector<PausePoint>{{PausePoint::Routine, "_gLineBres"},
                                               {PausePoint::Write, "", 584181},
                                               {PausePoint::Time, "", 0, 12'500'000'000}}));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// One step is one write a student can name: a whole colour register (its
// index and three values) goes back, and comes again, in one step.
TEST(Steps, ThreeRegistersTakeThreeStepsBackAndEachPressIsKeptInOrder) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const auto before = m.registers().all();
    int holds = 0;
    m.onHold = [&](Machine& held) {
        // The first stands before _gPal's first port write, the last before the pixel.
        if (++holds < 4) return held.stepPixels(1);
        EXPECT_EQ(held.registers()[7], (Rgb6{3, 3, 3}));
        EXPECT_EQ(held.writesToStepBack(), 3u);
        // Three presses take the three registers back; a fourth is refused.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(held.requestStep(Machine::Step::Back), Machine::StepResult::Done);
        EXPECT_EQ(held.registers().all(), before);
        EXPECT_EQ(held.requestStep(Machine::Step::Back), Machine::StepResult::Refused);
        EXPECT_EQ(held.historyStart(), Machine::HistoryStart::Pause);
        EXPECT_EQ(held.writesToReplay(), 3u);
        // Forward again, then on: two frames asked for while the first runs.
        held.requestStep(Machine::Step::Forward);
        EXPECT_EQ(held.registers()[5], (Rgb6{1, 1, 1}));
        held.resume();
    };
    m.pause();
    _gPal(5, 1, 1, 1);
    _gPal(6, 2, 2, 2);
    _gPal(7, 3, 3, 3);
    memPutPixel(0, 0, 1);
    m.onHold = nullptr;
    EXPECT_EQ(holds, 4);
    EXPECT_EQ(m.registers()[7], (Rgb6{3, 3, 3}));

    // Frame steps pressed faster than frames: queued and applied in order,
    // none lost: five presses, five frames.
    std::vector<std::uint64_t> frames;
    m.onHold = [&](Machine& held) {
        frames.push_back(held.framesShown());
        if (frames.size() == 1)
            for (int i = 0; i < 5; ++i) held.requestStep(Machine::Step::Frame);
        else
            held.resume();
    };
    m.pause();
    waitms(200);
    m.onHold = nullptr;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 5);
}

}  // namespace
}  // namespace velmora
