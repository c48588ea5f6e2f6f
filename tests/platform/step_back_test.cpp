// Stepping back while paused: display memory and colour registers return to
// what they were write by write, and stepping forward replays the same writes
// without running the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/outputs/run_outputs.hpp"

namespace velmora {
namespace {

struct MachineState {
    std::array<std::uint8_t, 65536> window;
    std::array<Rgb6, 256> registers;
    ColourRegisters::Latches latches;
    bool operator==(const MachineState&) const = default;
};
MachineState stateOf(const Machine& m) { return {m.displayMemory(), m.registers().all(), m.registers().latches()}; }

struct Outcome {
    std::string table;  // the whole step table of the run
    MachineState end;
};

// Draws while paused, one write a step, under a step table. With `backAt`,
// at that hold it steps back over every write of the pause and forward again.
Outcome run(const std::function<void()>& draw, int backAt = 0) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const testing::ScratchFolder scratch("back");
    const std::string path = (scratch / "steps.csv").string();
    EXPECT_TRUE(RunOutputs::of(m).startStepTable(path));
    const MachineState atPause = stateOf(m);
    int holds = 0;
    m.onHold = [&](Machine& held) {
        if (++holds == backAt) {
            const MachineState now = stateOf(held);
            const WriteState last = held.lastState();
            const std::size_t n = held.writesToStepBack();
            EXPECT_GE(n, 7u);
            for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(held.stepBack());
            EXPECT_FALSE(held.stepBack());  // not past the start of the pause
            EXPECT_TRUE(stateOf(held) == atPause);
            EXPECT_EQ(held.lastState().kind, WriteState::None);
            for (std::size_t i = 0; i < n; ++i) {
                held.stepPixels(1);
                EXPECT_EQ(held.writesToReplay(), n - i - 1);
            }
            EXPECT_TRUE(stateOf(held) == now);
            EXPECT_EQ(held.lastState().write, last.write);
            EXPECT_EQ(held.lastState().kind, last.kind);
            EXPECT_EQ(held.lastState().offset, last.offset);
        }
        held.stepPixels(1);
    };
    m.pause();
    draw();
    m.onHold = nullptr;
    m.resume();
    EXPECT_GE(holds, backAt);
    RunOutputs::of(m).stopStepTable();
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    return {text.str(), stateOf(m)};
}

TEST(StepBack, BackAndForwardLeaveMemoryRegistersAndTheNextRowsAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        int backAt;
    };
    const Case cases[] = {
        {"line", [] { _gLineBres(0, 0, 9, 3, 4); }, 7},
        {"circle", [] { _gMidPtCircle(20, 20, 3, 5); }, 20},
        // The program stops at its first port write and then after each
        // step, a pixel or a whole register (its index and three values):
        // the tenth hold is after the line's fifth pixel, nine steps behind it.
        {"palette", [] {
             _gPal(5, 1, 2, 3);
             memPutPixel(3, 3, 5);
             _gPal(6, 9, 9, 9);
             memPutPixel(4, 4, 6);
             _gLineBres(0, 10, 5, 10, 6);
         }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome straight = run(c.draw);
        const Outcome stepped = run(c.draw, c.backAt);
        EXPECT_FALSE(straight.table.empty());
        EXPECT_EQ(stepped.table, straight.table);
        EXPECT_TRUE(stepped.end == straight.end);
    }
}

TEST(StepBack, ResumingPutsBackWhatWasTakenBack) {
    Machine& m = testing::freshMachine();
    setMCGA();
    m.onHold = [&](Machine& held) {
        if (held.writesToStepBack() == 3) {
            held.stepBack();
            held.stepBack();
            EXPECT_EQ(vga[2], 0);
            held.resume();
        } else {
            held.stepPixels(1);
        }
    };
    m.pause();
    _gLineBres(0, 0, 5, 0, 8);
    m.onHold = nullptr;
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(vga[x], 8) << x;
}

TEST(StepBack, AScreenFillIsAsFarBackAsItGoes) {
    Machine& m = testing::freshMachine();
    setMCGA();
    std::size_t back = 99;
    m.onHold = [&](Machine& held) {
        if (held.lastState().offset == 1 && back == 99) {
            back = held.writesToStepBack();
            while (held.stepBack()) {
            }
            EXPECT_EQ(vga[0], 3);  // the fill stays
            EXPECT_EQ(vga[1], 3);
        }
        held.stepPixels(1);
    };
    m.pause();
    memPutPixel(0, 0, 1);
    _gClearScr(3);
    memPutPixel(1, 0, 2);
    m.onHold = nullptr;
    m.resume();
    EXPECT_EQ(back, 1u);
    EXPECT_EQ(vga[1], 2);
}

TEST(StepBack, TheLastStateNamesTheRoutineItsVariablesAndItsLine) {
    Machine& m = testing::freshMachine();
    setMCGA();
    WriteState seen;
    m.onHold = [&](Machine& held) {
        if (held.lastState().kind == WriteState::Pixel && held.lastState().write == 3) seen = held.lastState();
        held.stepPixels(1);
    };
    m.pause();
    _gPal(20, 10, 20, 30);
    _gLineBres(0, 0, 5, 2, 20);
    m.onHold = nullptr;
    m.resume();
    // The third pixel: (2, 1), p = -3, diagonal.
    EXPECT_EQ(seen.kind, WriteState::Pixel);
    EXPECT_EQ(seen.write, 3u);
    EXPECT_EQ(seen.x, 2);
    EXPECT_EQ(seen.y, 1);
    EXPECT_EQ(seen.index, 20);
    EXPECT_EQ(seen.colourRegister, 20);
    EXPECT_EQ(seen.colour, (Rgb6{10, 20, 30}));
    ASSERT_NE(seen.innermost(), nullptr);
    EXPECT_STREQ(seen.innermost()->routine, "_gLineBres");
    ASSERT_NE(seen.variable("p"), nullptr);
    EXPECT_EQ(formatWatched(*seen.variable("p")), "-3");
    EXPECT_EQ(formatWatched(*seen.variable("step")), "diagonal");
    EXPECT_NE(std::string(seen.innermost()->at.file_name()).find("lines.hpp"), std::string::npos);
    EXPECT_GT(seen.innermost()->at.line(), 0u);
}

}  // namespace
}  // namespace velmora
