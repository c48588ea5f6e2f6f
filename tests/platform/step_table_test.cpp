// The step table: one row a pixel write with the routine's variables, checked
// against values worked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "kit/raster/raster.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/outputs/run_outputs.hpp"

namespace velmora {
namespace {

using Row = std::map<std::string, std::string>;

// Fields split at commas; the kit's names and values need no quoting.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// The rows that `draw` adds to a step table, by column name.
template <class Draw>
std::vector<Row> tableOf(Draw draw, std::int64_t fromNs = 0, std::int64_t toNs = INT64_MAX) {
    Machine& m = testing::freshMachine();
    setMCGA();
    const testing::ScratchFolder scratch("steps");
    const std::string path = (scratch / "steps.csv").string();
    std::string error;
    EXPECT_TRUE(RunOutputs::of(m).startStepTable(path, &error, fromNs, toNs)) << error;
    draw();
    RunOutputs::of(m).stopStepTable();
    std::ifstream f(path);
    std::string line;
    std::getline(f, line);
    const std::vector<std::string> header = fields(line);
    std::vector<Row> rows;
    while (std::getline(f, line)) {
        std::vector<std::string> values = fields(line);
        EXPECT_EQ(values.size(), header.size()) << line;
        Row row;
        for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    return rows;
}

struct Step {
    int x, y;
    const char* p;
    const char* step;  // "" for the first pixel
};
struct LineCase {
    std::int16_t xa, ya, xb, yb;
    std::vector<Step> steps;
};

// p as it stands after each step (2dy - dx to start, x-major), worked by hand.
const LineCase lineCases[] = {
    {0, 0, 5, 2, {{0, 0, "-1", ""}, {1, 0, "3", "straight"}, {2, 1, "-3", "diagonal"}, {3, 1, "1", "straight"},
                  {4, 2, "-5", "diagonal"}, {5, 2, "-1", "straight"}}},
    {5, 2, 0, 0, {{0, 0, "-1", ""}, {1, 0, "3", "straight"}, {2, 1, "-3", "diagonal"}, {3, 1, "1", "straight"},
                  {4, 2, "-5", "diagonal"}, {5, 2, "-1", "straight"}}},
    {0, 2, 5, 0, {{0, 2, "-1", ""}, {1, 2, "3", "straight"}, {2, 1, "-3", "diagonal"}, {3, 1, "1", "straight"},
                  {4, 0, "-5", "diagonal"}, {5, 0, "-1", "straight"}}},
    // Ties (p = 0) step diagonally.
    {0, 0, 4, 2, {{0, 0, "0", ""}, {1, 1, "-4", "diagonal"}, {2, 1, "0", "straight"}, {3, 2, "-4", "diagonal"},
                  {4, 2, "0", "straight"}}},
    {0, 0, 6, 3, {{0, 0, "0", ""}, {1, 1, "-6", "diagonal"}, {2, 1, "0", "straight"}, {3, 2, "-6", "diagonal"},
                  {4, 2, "0", "straight"}, {5, 3, "-6", "diagonal"}, {6, 3, "0", "straight"}}},
    {0, 0, 7, 1, {{0, 0, "-5", ""}, {1, 0, "-3", "straight"}, {2, 0, "-1", "straight"}, {3, 0, "1", "straight"},
                  {4, 1, "-11", "diagonal"}, {5, 1, "-9", "straight"}, {6, 1, "-7", "straight"},
                  {7, 1, "-5", "straight"}}},
    // Steep lines: 2dx - dy to start, one row a step.
    {2, 0, 0, 5, {{2, 0, "-1", ""}, {2, 1, "3", "straight"}, {1, 2, "-3", "diagonal"}, {1, 3, "1", "straight"},
                  {0, 4, "-5", "diagonal"}, {0, 5, "-1", "straight"}}},
    {0, 5, 2, 0, {{2, 0, "-1", ""}, {2, 1, "3", "straight"}, {1, 2, "-3", "diagonal"}, {1, 3, "1", "straight"},
                  {0, 4, "-5", "diagonal"}, {0, 5, "-1", "straight"}}},
    {0, 0, 2, 7, {{0, 0, "-3", ""}, {0, 1, "1", "straight"}, {1, 2, "-9", "diagonal"}, {1, 3, "-5", "straight"},
                  {1, 4, "-1", "straight"}, {1, 5, "3", "straight"}, {2, 6, "-7", "diagonal"},
                  {2, 7, "-3", "straight"}}},
    {4, 0, 0, 4, {{0, 4, "4", ""}, {1, 3, "4", "diagonal"}, {2, 2, "4", "diagonal"}, {3, 1, "4", "diagonal"},
                  {4, 0, "4", "diagonal"}}},
    {3, 7, 3, 3, {{3, 3, "-4", ""}, {3, 4, "-4", "straight"}, {3, 5, "-4", "straight"}, {3, 6, "-4", "straight"},
                  {3, 7, "-4", "straight"}}},
    {3, 3, 3, 3, {{3, 3, "0", ""}}},
};

TEST(StepTable, BresenhamRowsShowPAndTheStepWorkedByHand) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(::testing::Message() << "_gLineBres(" << c.xa << ", " << c.ya << ", " << c.xb << ", " << c.yb << ")");
        std::vector<Row> rows = tableOf([&] { _gLineBres(c.xa, c.ya, c.xb, c.yb, 9); });
        ASSERT_EQ(rows.size(), c.steps.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            Row& r = rows[i];
            EXPECT_EQ(r["write"], std::to_string(i + 1));
            EXPECT_EQ(r["routine"], "_gLineBres");
            EXPECT_EQ(r["within"], "");
            EXPECT_EQ(r["pixel x"], std::to_string(c.steps[i].x));
            EXPECT_EQ(r["pixel y"], std::to_string(c.steps[i].y));
            EXPECT_EQ(r["index"], "9");
            EXPECT_EQ(r["x"], r["pixel x"]);
            EXPECT_EQ(r["y"], r["pixel y"]);
            EXPECT_EQ(r["p"], c.steps[i].p);
            EXPECT_EQ(r["step"], c.steps[i].step);
            EXPECT_EQ(r["vars"], "");
        }
    }
}

TEST(StepTable, MidpointCircleRowsShowTheOctantPointAndP) {
    // r = 5: p starts at 1 - r = -4; the octant points as worked by hand.
    struct Point {
        int x, y;
        const char* p;
    };
    const Point points[] = {{0, 5, ""}, {1, 5, "-1"}, {2, 5, "4"}, {3, 4, "3"}, {4, 3, "6"}};
    std::vector<Row> rows = tableOf([] { _gMidPtCircle(100, 50, 5, 7); });
    ASSERT_EQ(rows.size(), 8 * std::size(points));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Point& pt = points[i / 8];
        Row& r = rows[i];
        EXPECT_EQ(r["routine"], "_gMidPtCircle");
        EXPECT_EQ(r["x"], std::to_string(pt.x));
        EXPECT_EQ(r["y"], std::to_string(pt.y));
        EXPECT_EQ(r["p"], pt.p);
        if (i % 8 == 0) {  // the first of the eight images is (xc + x, yc + y)
            EXPECT_EQ(r["pixel x"], std::to_string(100 + pt.x));
            EXPECT_EQ(r["pixel y"], std::to_string(50 + pt.y));
        }
    }
}

TEST(StepTable, AFanLineIsShownInsideItsFanAndAStudentsVariablesGoToVars) {
    std::vector<Row> rows = tableOf([] {
        _gAntiAliasedLineV_G(10, 20, 14, 20, 2, 2, 30, 10);
        Routine routine("myDots");
        for (std::int16_t k = 0; k < 2; ++k) {
            routine.watch("k", k, "p", 10 * k, "half", 0.5);
            memPutPixel(k, 0, 1);
        }
    });
    // Two pairs of five-pixel lines, then the two dots.
    ASSERT_EQ(rows.size(), 22u);
    for (std::size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]["routine"], "_gLineBres");
        EXPECT_EQ(rows[i]["within"], "_gAntiAliasedLineV_G");
        EXPECT_EQ(rows[i]["i1"], i < 10 ? "0" : "1");
        EXPECT_EQ(rows[i]["off"], i < 10 ? "0" : "1");
        EXPECT_EQ(rows[i]["col"], i < 10 ? "30" : "35");
        EXPECT_EQ(rows[i]["index"], rows[i]["col"]);
    }
    EXPECT_EQ(rows[10]["pixel y"], "19");  // the second pair: the upper line, then the lower
    EXPECT_EQ(rows[15]["pixel y"], "21");
    EXPECT_EQ(rows[21]["routine"], "myDots");
    EXPECT_EQ(rows[21]["within"], "");
    EXPECT_EQ(rows[21]["p"], "10");
    EXPECT_EQ(rows[21]["i1"], "");
    EXPECT_EQ(rows[21]["vars"], "myDots.k=1 myDots.half=0.5");
}

TEST(StepTable, ASpanKeepsOnlyTheWritesInItsMachineTimeButCountsThemAll) {
    // At 100 pixels a frame, the 101st of 300 pixels begins the second frame.
    Machine& m = testing::freshMachine("", 100);
    (void)m;
    const std::int64_t frame = Machine::current().clock().period();
    std::vector<Row> rows;
    {
        setMCGA();
        const testing::ScratchFolder scratch("span");
        const std::string path = (scratch / "steps.csv").string();
        ASSERT_TRUE(RunOutputs::of(Machine::current()).startStepTable(path, nullptr, frame, 2 * frame));
        for (int i = 0; i < 3; ++i) _gLineBres(0, 0, 99, 0, 1);
        RunOutputs::of(Machine::current()).stopStepTable();
        std::ifstream f(path);
        std::string line;
        std::getline(f, line);
        while (std::getline(f, line)) rows.push_back({{"write", fields(line)[0]}});
    }
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front()["write"], "101");
    EXPECT_EQ(rows.back()["write"], "200");
}

TEST(StepTable, APathThatCannotBeWrittenIsRefusedWithTheReason) {
    Machine& m = testing::freshMachine();
    std::string error;
    EXPECT_FALSE(RunOutputs::of(m).startStepTable("/nonexistent-folder/steps.csv", &error));
    EXPECT_NE(error.find("/nonexistent-folder/steps.csv"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora
