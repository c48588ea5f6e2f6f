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
#include "velmora/outputs/step_table.hpp"

namespace velmora {
namespace {

using Row = std::map<std::string, std::string>;

// Fields split at commas; the kit's names and values need no quoting.
std::vector<std::string> fields(const std::string& line) {
    // Starting with one empty field gives one more field than there are commas, so "a,,b" yields
    // "a", "" and "b", and a comma at the end yields a last empty field.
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
    // A fresh machine for each table, so that write and call numbers start from 1 whatever ran
    // before.
    Machine& m = testing::freshMachine();
    setMCGA();
    const testing::ScratchFolder scratch("steps");
    const std::string path = (scratch / "steps.csv").string();
    std::string error;
    EXPECT_TRUE(RunOutputs::of(m).startStepTable(path, &error, fromNs, toNs)) << error;
    draw();
    // Stopped before the file is opened for reading, so that the rows are all in it.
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
        // Bounded by both lengths: a row of the wrong length is reported above but never read past
        // its end. Looking up a column that is not there gives an empty string, as std::map's
        // operator[] inserts one.
        for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    return rows;
}

// One expected row. p and step are text because the table is read back as text, and an empty field
// must differ from "0".
struct Step {
    int x, y;
    const char* p;
    const char* step;  // "" for the first pixel
};
// One call of _gLineBres by its end points, with the rows it should give in the order written.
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

// For (0,0)-(5,2), dx is 5 and dy is 2, so p starts at 4 - 5 = -1. A negative p steps straight and
// adds 2dy = 4, giving 3; otherwise the step is diagonal and adds 2(dy - dx) = -6, giving -3.
// Swapped end points give the same rows: flat lines run from the smaller x and steep ones from the
// smaller y.
TEST(StepTable, BresenhamRowsShowPAndTheStepWorkedByHand) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(::testing::Message() << "_gLineBres(" << c.xa << ", " << c.ya << ", " << c.xb << ", " << c.yb << ")");
        std::vector<Row> rows = tableOf([&] { _gLineBres(c.xa, c.ya, c.xb, c.yb, 9); });
        // ASSERT rather than EXPECT, because the loop uses the same index for both lists.
        ASSERT_EQ(rows.size(), c.steps.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            Row& r = rows[i];
            EXPECT_EQ(r["write"], std::to_string(i + 1));
            EXPECT_EQ(r["routine"], "_gLineBres");
            // Empty because the line is called directly and not from inside another routine.
            EXPECT_EQ(r["within"], "");
            EXPECT_EQ(r["pixel x"], std::to_string(c.steps[i].x));
            EXPECT_EQ(r["pixel y"], std::to_string(c.steps[i].y));
            EXPECT_EQ(r["index"], "9");
            // A line watches the very point it plots, so on the screen its x and y agree with the
            // pixel worked out from the write.
            EXPECT_EQ(r["x"], r["pixel x"]);
            EXPECT_EQ(r["y"], r["pixel y"]);
            EXPECT_EQ(r["p"], c.steps[i].p);
            // The step that led to this pixel was chosen by the p of the row before, so the first
            // pixel has none.
            EXPECT_EQ(r["step"], c.steps[i].step);
            // Everything _gLineBres watches has a column of its own, which leaves nothing over for
            // vars.
            EXPECT_EQ(r["vars"], "");
        }
    }
}

TEST(StepTable, MidpointCircleRowsShowTheOctantPointAndP) {
    // r = 5: p starts at 1 - r = -4 (shown at the first point); the octant
    // points as worked by hand, in the columns that name them.
    struct Point {
        int x, y;
        const char* p;
    };
    // After a negative p only x moves and p grows by 2x + 1: -4 + 3 = -1, then -1 + 5 = 4.
    // Otherwise y drops as well and p grows by 2x + 1 - 2y: 4 + 7 - 8 = 3, then 3 + 9 - 6 = 6.
    // With x = 4 past y = 3 the octant is done.
    const Point points[] = {{0, 5, "-4"}, {1, 5, "-1"}, {2, 5, "4"}, {3, 4, "3"}, {4, 3, "6"}};
    std::vector<Row> rows = tableOf([] { _gMidPtCircle(100, 50, 5, 7); });
    // Eight writes for each of five points, 40 rows in all. Images that coincide are written all
    // the same: at (0, 5) the mirror in x lands on the same pixel.
    ASSERT_EQ(rows.size(), 8 * std::size(points));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Point& pt = points[i / 8];
        Row& r = rows[i];
        EXPECT_EQ(r["routine"], "_gMidPtCircle");
        EXPECT_EQ(r["octant x"], std::to_string(pt.x));
        EXPECT_EQ(r["octant y"], std::to_string(pt.y));
        EXPECT_EQ(r["p"], pt.p);
        if (i % 8 == 0) {  // the first of the eight images is (xc + x, yc + y)
            EXPECT_EQ(r["pixel x"], std::to_string(100 + pt.x));
            EXPECT_EQ(r["pixel y"], std::to_string(50 + pt.y));
        }
    }
}

// The textbook's worked examples: each p_k beside the pixel it chose.
TEST(StepTable, TheWorkedExamplesPairEachPWithThePixelItChose) {
    {
        SCOPED_TRACE("line (20,10)-(30,18): dx 10, dy 8, p0 = 2dy - dx = 6");
        struct Pixel {
            int x, y;
            const char* pIn;
            const char* p;
            const char* step;
        };
        // p_in is the p that chose the pixel and p the value after it, so each pIn repeats the p
        // of the row before. Here 2dy = 16 and 2(dy - dx) = -4: 6 goes to 2 and to -2, and the
        // negative value then goes up to 14.
        const Pixel line[] = {{20, 10, "", "6", ""},           {21, 11, "6", "2", "diagonal"},
                              {22, 12, "2", "-2", "diagonal"}, {23, 12, "-2", "14", "straight"},
                              {24, 13, "14", "10", "diagonal"}, {25, 14, "10", "6", "diagonal"},
                              {26, 15, "6", "2", "diagonal"},  {27, 16, "2", "-2", "diagonal"},
                              {28, 16, "-2", "14", "straight"}, {29, 17, "14", "10", "diagonal"},
                              {30, 18, "10", "6", "diagonal"}};
        std::vector<Row> rows = tableOf([] {
            _gLineBres(0, 0, 2, 0, 5);  // an earlier call: this one is the second
            _gLineBres(20, 10, 30, 18, 9);
        });
        // The earlier call covers x = 0 to 2 and takes rows 0 to 2, so the line under test begins
        // at row 3.
        ASSERT_EQ(rows.size(), 3 + std::size(line));
        for (std::size_t i = 0; i < std::size(line); ++i) {
            SCOPED_TRACE(i);
            Row& r = rows[3 + i];
            EXPECT_EQ(r["call"], "2");
            EXPECT_EQ(r["x"], std::to_string(line[i].x));
            EXPECT_EQ(r["y"], std::to_string(line[i].y));
            EXPECT_EQ(r["p_in"], line[i].pIn);
            EXPECT_EQ(r["p"], line[i].p);
            EXPECT_EQ(r["step"], line[i].step);
            // Only routines that plot mirror images number them.
            EXPECT_EQ(r["mirror"], "");
            EXPECT_EQ(r["wrapped"], "");
        }
        EXPECT_EQ(rows[0]["call"], "1");
    }
    {
        SCOPED_TRACE("circle r = 10 at (100, 50): p0 = 1 - r = -9");
        struct Point {
            int x, y;
            const char* pIn;
            const char* p;
            const char* step;
        };
        // The same rule as for r = 5: -9 + 3 = -6, -6 + 5 = -1, -1 + 7 = 6, and then the first
        // diagonal step to (4, 9) adds 9 - 18, giving -3. The octant ends at (7, 7), where x meets
        // y.
        const Point octant[] = {{0, 10, "", "-9", ""},         {1, 10, "-9", "-6", "straight"},
                                {2, 10, "-6", "-1", "straight"}, {3, 10, "-1", "6", "straight"},
                                {4, 9, "6", "-3", "diagonal"},  {5, 9, "-3", "8", "straight"},
                                {6, 8, "8", "5", "diagonal"},   {7, 7, "5", "6", "diagonal"}};
        std::vector<Row> rows = tableOf([] { _gMidPtCircle(100, 50, 10, 7); });
        ASSERT_EQ(rows.size(), 8 * std::size(octant));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const Point& pt = octant[i / 8];
            Row& r = rows[i];
            EXPECT_EQ(r["call"], "1");
            EXPECT_EQ(r["octant x"], std::to_string(pt.x));
            EXPECT_EQ(r["octant y"], std::to_string(pt.y));
            EXPECT_EQ(r["p_in"], pt.pIn);
            EXPECT_EQ(r["p"], pt.p);
            EXPECT_EQ(r["step"], pt.step);
            // The images of one octant point are numbered 1 to 8 in writing order; p_in, p and
            // step stay the same across all eight.
            EXPECT_EQ(r["mirror"], std::to_string(i % 8 + 1));
            // Each image names the point it writes, and lands there.
            EXPECT_EQ(r["x"], r["pixel x"]);
            EXPECT_EQ(r["y"], r["pixel y"]);
        }
        // The eight images of (3, 10), in the order written.
        const int images[8][2] = {{103, 60}, {103, 40}, {97, 60}, {97, 40}, {110, 53}, {110, 47}, {90, 53}, {90, 47}};
        // (3, 10) is the fourth octant point, so its images begin at row 3 * 8 = 24. The first
        // four add or subtract (3, 10) from the centre, the last four (10, 3).
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(rows[24 + k]["x"], std::to_string(images[k][0])) << k;
            EXPECT_EQ(rows[24 + k]["y"], std::to_string(images[k][1])) << k;
        }
    }
}

// A write goes to offset 320y + x with no clipping. The table keeps the routine's own x and y
// beside the pixel that the offset really falls on, and wrapped tells when the two differ.
TEST(StepTable, OffScreenWritesKeepTheirOffsetAndSayTheyWrapped) {
    std::vector<Row> rows = tableOf([] {
        _gLineBres(0, 200, 1, 199, 3);  // the first pixel below the screen
        _gLineBres(-1, 5, -1, 5, 4);    // off the left edge: onto (319, 4)
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["x"], "0");
    EXPECT_EQ(rows[0]["y"], "200");
    // 320 * 200 is one past the last visible byte, yet still inside the 65536-byte window, so the
    // write happens but no pixel shows it; pixel x is then -1.
    EXPECT_EQ(rows[0]["offset"], "64000");
    EXPECT_EQ(rows[0]["pixel x"], "-1");
    EXPECT_EQ(rows[0]["wrapped"], "yes (below the screen)");
    // The second pixel, (1, 199), is back on the screen: 320 * 199 + 1.
    EXPECT_EQ(rows[1]["offset"], "63681");
    EXPECT_EQ(rows[1]["wrapped"], "");
    EXPECT_EQ(rows[2]["x"], "-1");
    // 320 * 5 - 1 = 1599, which is 4 * 320 + 319, the last pixel of the row above.
    EXPECT_EQ(rows[2]["pixel x"], "319");
    EXPECT_EQ(rows[2]["pixel y"], "4");
    EXPECT_EQ(rows[2]["wrapped"], "yes");
}

TEST(StepTable, TheNamedColumnsComeFirstInTheirDocumentedOrder) {
    // Readers of the table may count on these names and this order; other columns follow them, and
    // only their presence is checked.
    const std::vector<std::string_view> named = {"x", "y", "p", "step", "call", "p_in", "mirror", "octant x",
                                                 "octant y", "offset", "wrapped"};
    const std::vector<std::string_view> columns = stepColumnNames();
    ASSERT_GT(columns.size(), named.size());
    EXPECT_EQ(std::vector<std::string_view>(columns.begin(), columns.begin() + std::ptrdiff_t(named.size())), named);
    // A routine watching a name the table fills itself shows it in vars.
    std::vector<Row> rows = tableOf([] {
        Routine routine("myDot");
        // Both names belong to columns the table fills from the write itself. Its own values stay
        // there, 2 * 320 + 3 = 643 for the offset, and the watched ones move to vars with the
        // routine's name in front.
        routine.watch("offset", 7, "call", 1);
        memPutPixel(3, 2, 1);
    });
    // Only the pixel makes a row; watching variables adds none.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["offset"], "643");
    EXPECT_EQ(rows[0]["call"], "1");
    EXPECT_EQ(rows[0]["vars"], "myDot.offset=7 myDot.call=1");
}

TEST(StepTable, TheCallsTableHasOneRowACallWithWhatGoesOnTheBoard) {
    Machine& m = testing::freshMachine();
    setMCGA();
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmora-calls-" + std::to_string(::getpid()) + ".csv")).string();
    std::string error;
    auto table = CallTable::open(path, &error);
    ASSERT_TRUE(table) << error;
    // The table is handed over here and must be stopped before the file is read.
    RunOutputs::of(m).attachCallTable(std::move(table));
    _gLineBres(20, 10, 30, 18, 9);
    _gLineBres(0, 0, 2, 7, 9);  // steep: the board in x's place
    _gMidPtCircle(100, 50, 10, 7);
    _gAntiAliasedLineV_G(10, 20, 14, 20, 2, 2, 30, 10);
    RunOutputs::of(m).stopCallTable();
    std::ifstream f(path);
    std::vector<Row> rows;
    std::string line;
    std::getline(f, line);
    const std::vector<std::string> header = fields(line);
    EXPECT_EQ(header, (std::vector<std::string>(callTableColumns().begin(), callTableColumns().end())));
    while (std::getline(f, line)) {
        Row row;
        const std::vector<std::string> values = fields(line);
        for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    std::filesystem::remove(path);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0]["routine"], "_gLineBres");
    EXPECT_EQ(rows[0]["call"], "1");
    EXPECT_EQ(rows[0]["first write"], "1");
    EXPECT_EQ(rows[0]["arguments"], "xa=20 ya=10 xb=30 yb=18 col=9");
    // The constants for (20,10)-(30,18): 2dy = 16, 2(dy - dx) = 2 * (8 - 10) = -4 and p0 = 16 - 10
    // = 6.
    EXPECT_EQ(rows[0]["dx"], "10");
    EXPECT_EQ(rows[0]["dy"], "8");
    EXPECT_EQ(rows[0]["2dy"], "16");
    EXPECT_EQ(rows[0]["2(dy - dx)"], "-4");
    EXPECT_EQ(rows[0]["p0"], "6");
    EXPECT_EQ(rows[1]["call"], "2");
    // The first line wrote eleven pixels, x = 20 to 30, so this call begins at the twelfth write.
    EXPECT_EQ(rows[1]["first write"], "12");
    // With dx = 2 and dy = 7 the line is steep and the roles change: 2dx = 4, 2(dx - dy) = -10 and
    // p0 = 4 - 7 = -3. The constants of the flat case, such as 2dy, stay empty.
    EXPECT_EQ(rows[1]["2dx"], "4");
    EXPECT_EQ(rows[1]["2(dx - dy)"], "-10");
    EXPECT_EQ(rows[1]["p0"], "-3");
    EXPECT_EQ(rows[1]["2dy"], "");
    EXPECT_EQ(rows[2]["routine"], "_gMidPtCircle");
    EXPECT_EQ(rows[2]["arguments"], "xc=100 yc=50 r=10 col=7");
    EXPECT_EQ(rows[2]["r"], "10");
    // 1 - r with r = 10.
    EXPECT_EQ(rows[2]["p0"], "-9");
    // A fan: its row, then one for each of its lines, inside it.
    EXPECT_EQ(rows[3]["routine"], "_gAntiAliasedLineV_G");
    EXPECT_EQ(rows[4]["routine"], "_gLineBres");
    EXPECT_EQ(rows[4]["within"], "_gAntiAliasedLineV_G");
    // Calls are counted for each routine by itself: two lines were drawn before, and the circle
    // and the fan between them do not add to the count.
    EXPECT_EQ(rows[4]["call"], "3");
}

TEST(StepTable, AFanLineIsShownInsideItsFanAndAStudentsVariablesGoToVars) {
    std::vector<Row> rows = tableOf([] {
        _gAntiAliasedLineV_G(10, 20, 14, 20, 2, 2, 30, 10);
        // The Routine object stands for the call as long as it lives, so the dots below are put
        // down to myDots.
        Routine routine("myDots");
        for (std::int16_t k = 0; k < 2; ++k) {
            // Watched before the pixel is written, so that the row shows the values of this turn.
            // p has a column of its own and goes there; k and half have none and go to vars.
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
        // The fan's own variables are shown on the rows of the lines it draws: i1 and off move
        // from 0 to 1 with the second pair, and the colour from 30 to 35.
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
    // The fan has returned by now, so its variables no longer fill their columns.
    EXPECT_EQ(rows[21]["i1"], "");
    EXPECT_EQ(rows[21]["vars"], "myDots.k=1 myDots.half=0.5");
}

TEST(StepTable, ASpanKeepsOnlyTheWritesInItsMachineTimeButCountsThemAll) {
    // At 100 pixels a frame, the 101st of 300 pixels begins the second frame.
    Machine& m = testing::freshMachine("", 100);
    (void)m;
    // The length of one frame in machine time. This test makes its own table instead of calling
    // tableOf, which would start a new machine without the limit of 100 pixels a frame.
    const std::int64_t frame = Machine::current().clock().period();
    std::vector<Row> rows;
    {
        setMCGA();
        const testing::ScratchFolder scratch("span");
        const std::string path = (scratch / "steps.csv").string();
        // The span is the second frame alone: write 101 opens it, and write 201 already belongs to
        // the third.
        ASSERT_TRUE(RunOutputs::of(Machine::current()).startStepTable(path, nullptr, frame, 2 * frame));
        // Three lines of 100 pixels, one for each frame.
        for (int i = 0; i < 3; ++i) _gLineBres(0, 0, 99, 0, 1);
        RunOutputs::of(Machine::current()).stopStepTable();
        std::ifstream f(path);
        std::string line;
        std::getline(f, line);
        while (std::getline(f, line)) rows.push_back({{"write", fields(line)[0]}});
    }
    ASSERT_EQ(rows.size(), 100u);
    // The number is the write's place in the whole run, so writes left out before the span still
    // count.
    EXPECT_EQ(rows.front()["write"], "101");
    EXPECT_EQ(rows.back()["write"], "200");
}

TEST(StepTable, APathThatCannotBeWrittenIsRefusedWithTheReason) {
    Machine& m = testing::freshMachine();
    std::string error;
    // The folder does not exist, so opening fails and the caller hears of it at once, before
    // anything is drawn.
    EXPECT_FALSE(RunOutputs::of(m).startStepTable("/nonexistent-folder/steps.csv", &error));
    EXPECT_NE(error.find("/nonexistent-folder/steps.csv"), std::string::npos) << error;
    // The system's own text for the error follows the path, so the user learns why as well as
    // where.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora
