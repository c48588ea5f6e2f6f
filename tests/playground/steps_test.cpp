// The table beside the grid, from the kit's own routines on a machine: the
// textbook's worked lines and circles, worked by hand here, row by row.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "playground/figure.hpp"
#include "playground/steps.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora::playground {
namespace {

std::vector<StepRow> rowsOf(const std::vector<std::string>& words) {
    Figure f;
    std::string error;
    EXPECT_TRUE(parseFigure(words, f, error)) << error;
    Machine& m = testing::freshMachine();
    m.setMode(VideoMode::Mode13h);
    struct Rows : MachineObserver {
        explicit Rows(const Figure& f) : rows(f) {}
        void wrote(Machine&, const WriteState& w, std::int64_t) override { rows.add(w); }
        StepRows rows;
    } watcher(f);
    m.watch(watcher, true);
    if (f.routine->shape == Shape::Line)
        f.routine->line(f.xa, f.ya, f.xb, f.yb, f.colour);
    else
        f.routine->circle(f.xa, f.ya, f.r, f.colour);
    m.unwatch(watcher);
    return watcher.rows.rows();
}

using P = std::optional<int>;
constexpr std::nullopt_t none = std::nullopt;

struct LineRow {
    int x, y;
    P pIn;
    const char* step;
    int p;
};

struct LineCase {
    const char* name;
    std::vector<std::string> figure;
    std::vector<LineRow> rows;
};

// Each pixel with the p that chose it (p_in, the textbook's p_k), the step
// that took it there and p after the step.
const LineCase lineCases[] = {
    {"the textbook's line, x-major",
     {"line", "20", "10", "30", "18"},
     {{20, 10, none, "", 6}, {21, 11, 6, "SE", 2}, {22, 12, 2, "SE", -2}, {23, 12, -2, "E", 14},
      {24, 13, 14, "SE", 10}, {25, 14, 10, "SE", 6}, {26, 15, 6, "SE", 2}, {27, 16, 2, "SE", -2},
      {28, 16, -2, "E", 14}, {29, 17, 14, "SE", 10}, {30, 18, 10, "SE", 6}}},
    // dx = 2, dy = 5: p0 = 2dx - dy = -1, from the top end down.
    {"steep, given bottom end first",
     {"line", "0", "5", "2", "0"},
     {{2, 0, none, "", -1}, {2, 1, -1, "S", 3}, {1, 2, 3, "SW", -3}, {1, 3, -3, "S", 1}, {0, 4, 1, "SW", -5},
      {0, 5, -5, "S", -1}}},
    // p0 = 0: a tie takes the diagonal step.
    {"a tie",
     {"line", "0", "0", "4", "2"},
     {{0, 0, none, "", 0}, {1, 1, 0, "SE", -4}, {2, 1, -4, "E", 0}, {3, 2, 0, "SE", -4}, {4, 2, -4, "E", 0}}},
    {"past the right edge",
     {"line", "318", "5", "322", "7"},
     {{318, 5, none, "", 0}, {319, 6, 0, "SE", -4}, {320, 6, -4, "E", 0}, {321, 7, 0, "SE", -4},
      {322, 7, -4, "E", 0}}},
};

TEST(PlaygroundTable, LinesRowByRow) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        const auto rows = rowsOf(c.figure);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            EXPECT_EQ(rows[i].x, c.rows[i].x);
            EXPECT_EQ(rows[i].y, c.rows[i].y);
            EXPECT_EQ(rows[i].pIn, c.rows[i].pIn);
            EXPECT_EQ(rows[i].step, c.rows[i].step);
            EXPECT_EQ(rows[i].p, P(c.rows[i].p));
            EXPECT_EQ(rows[i].call, 1);
        }
    }
}

TEST(PlaygroundTable, OffTheScreenSaysWhereTheKitPutIt) {
    const auto rows = rowsOf({"line", "318", "5", "322", "7"});
    ASSERT_EQ(rows.size(), 5u);
    const int offsets[] = {318 + 1600, 319 + 1920, 320 + 1920, 321 + 2240, 322 + 2240};
    const bool wrapped[] = {false, false, true, true, true};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].offset, offsets[i]);
        EXPECT_EQ(rows[i].wrapped(), wrapped[i]) << i;
    }
    EXPECT_EQ(screenPoint(rows[2].offset), (std::pair{0, 7}));  // (320, 6) lands at the next row's start
    // Above the screen: -1 * 320 wraps to the window's top end, past what is shown.
    const auto above = rowsOf({"line", "5", "-1", "5", "0"});
    ASSERT_EQ(above.size(), 2u);
    EXPECT_EQ(above[0].offset, 65536 - 320 + 5);
    EXPECT_TRUE(above[0].wrapped());
    EXPECT_EQ(screenPoint(above[0].offset), std::nullopt);
}

struct CircleStep {
    int x, y;  // the octant point
    P pIn;
    const char* step;
    int p;
};

struct CircleCase {
    std::vector<std::string> figure;
    std::vector<CircleStep> steps;
};

// p0 = 1 - r at the first octant point; then p_in is the p that chose the step.
const CircleCase circleCases[] = {
    {{"circle", "40", "30", "10"},
     {{0, 10, none, "", -9}, {1, 10, -9, "E", -6}, {2, 10, -6, "E", -1}, {3, 10, -1, "E", 6}, {4, 9, 6, "SE", -3},
      {5, 9, -3, "E", 8}, {6, 8, 8, "SE", 5}, {7, 7, 5, "SE", 6}}},
    {{"circle", "100", "60", "5", "4"},
     {{0, 5, none, "", -4}, {1, 5, -4, "E", -1}, {2, 5, -1, "E", 4}, {3, 4, 4, "SE", 3}, {4, 3, 3, "SE", 6}}},
};

TEST(PlaygroundTable, CirclesStepByStepWithTheirEightImages) {
    for (const CircleCase& c : circleCases) {
        SCOPED_TRACE(c.figure[3]);
        const int xc = std::stoi(c.figure[1]), yc = std::stoi(c.figure[2]);
        const auto rows = rowsOf(c.figure);
        ASSERT_EQ(rows.size(), 8 * c.steps.size());
        for (std::size_t s = 0; s < c.steps.size(); ++s) {
            const CircleStep& want = c.steps[s];
            const int x = want.x, y = want.y;
            // _gPlotPoints1's order.
            const std::pair<int, int> images[8] = {{xc + x, yc + y}, {xc + x, yc - y}, {xc - x, yc + y},
                                                   {xc - x, yc - y}, {xc + y, yc + x}, {xc + y, yc - x},
                                                   {xc - y, yc + x}, {xc - y, yc - x}};
            for (int m = 0; m < 8; ++m) {
                const StepRow& r = rows[8 * s + std::size_t(m)];
                SCOPED_TRACE("step " + std::to_string(s) + " image " + std::to_string(m + 1));
                EXPECT_EQ(r.mirror, m + 1);
                EXPECT_EQ((std::pair{r.x, r.y}), images[m]);
                EXPECT_EQ(r.pIn, want.pIn);
                EXPECT_EQ(r.step, want.step);
                EXPECT_EQ(r.p, P(want.p));
            }
        }
    }
}

TEST(PlaygroundTable, TheFansLinesAreCallsOfTheirOwn) {
    const auto rows = rowsOf({"aaline", "10", "10", "20", "14"});
    // Half-width 3: six lines of eleven pixels, each from its own p0.
    ASSERT_EQ(rows.size(), 66u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].call, int(i / 11) + 1) << i;
        EXPECT_EQ(rows[i].pIn.has_value(), i % 11 != 0) << i;
    }
}

TEST(PlaygroundTable, TheGuessKnowsTheNextStep) {
    Figure f;
    std::string error;
    ASSERT_TRUE(parseFigure({"line", "20", "10", "30", "18"}, f, error));
    const auto rows = rowsOf({"line", "20", "10", "30", "18"});
    // p = 6, 2: diagonal; -2: straight; after the last pixel nothing.
    EXPECT_EQ(nextStepDiagonal(f, rows, 1), true);
    EXPECT_EQ(nextStepDiagonal(f, rows, 3), false);
    EXPECT_EQ(nextStepDiagonal(f, rows, 11), std::nullopt);
    ASSERT_TRUE(parseFigure({"circle", "40", "30", "10"}, f, error));
    const auto circle = rowsOf({"circle", "40", "30", "10"});
    EXPECT_EQ(nextStepDiagonal(f, circle, 8), false);      // p0 = -9: E
    EXPECT_EQ(nextStepDiagonal(f, circle, 4 * 8), true);   // p = 6 after (3,10): SE
    EXPECT_EQ(nextStepDiagonal(f, circle, 4 * 8 - 3), std::nullopt);  // in the middle of a step's images
    EXPECT_EQ(nextStepDiagonal(f, circle, 8 * 8), std::nullopt);      // (7,7): the last
}

}  // namespace
}  // namespace velmora::playground
