// velmora-check on tables the machine wrote: a student's line against the
// kit's, a copy with one pixel changed, and files that are no step table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/raster/raster.hpp"
#include "table_check.hpp"
#include "tests/support/test_machine.hpp"
#include "velmora/outputs/run_outputs.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// One folder for the whole process: the static's initialiser runs on the first call alone, so
// later calls don't wipe tables already written. The process id keeps test runs going on at the
// same time apart, and remove_all clears what an earlier process with the same id may have left.
fs::path folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("velmora-check-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The step table of `draw`, as VELMORA_TRACE writes it.
template <class Draw>
std::string tableOf(const std::string& name, Draw draw) {
    // A fresh machine for each table, so that nothing drawn for one table carries over into the
    // next. The mode is set before the table starts, and the table is stopped before the path is
    // handed back, as callers read the file at once.
    Machine& m = testing::freshMachine();
    setMCGA();
    const std::string path = (folder() / name).string();
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(RunOutputs::of(m).startStepTable(path));
    draw();
    RunOutputs::of(m).stopStepTable();
    return path;
}

// A file that can't be opened gives an empty string, not an error, so the caller's own expectation
// has to catch it.
std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string written(const std::string& name, const std::string& text) {
    const std::string path = (folder() / name).string();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the path is returned. A file already there under that name is
    // replaced.
    std::ofstream(path) << text;
    return path;
}

// What one comparison gave. The tests expect status 0 for tables that agree, 1 for a difference,
// and 2 with a message in err when no comparison could be made.
struct Checked {
    int status;
    std::string out, err;
};
// Calls the checker inside the test process. The arguments hold no program name: options come
// first, then the student's table, then the reference.
Checked check(std::vector<std::string> args) {
    Checked c;
    c.status = check::checkTables(args, c.out, c.err);
    return c;
}

// A student's line: Bresenham's, x-major, left to right, shown as the kit
// shows its own.
void myLine(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1, std::uint8_t col, bool slip) {
    // One Routine lives for each call, and each pixel is written with it; a report can thus say
    // "call 2 of myLine".
    Routine routine("myLine");
    // Holds only for x0 <= x1 and 0 <= dy <= dx, as in the lines drawn below: the loop steps x by
    // one and y by at most one.
    const std::int16_t dx = std::int16_t(x1 - x0), dy = std::int16_t(y1 - y0);
    std::int16_t p = std::int16_t(2 * dy - dx), y = y0;
    routine.watch("x", x0, "y", y, "p", p);
    memPutPixel(x0, y, col, routine);
    for (std::int16_t x = std::int16_t(x0 + 1); x <= x1; ++x) {
        // Kept before p changes, since p_in has to show the value that chose this pixel, not the
        // one for the next.
        const std::int16_t chose = p;
        // The slip: a tie taken as a straight step.
        if (p < 0 || (slip && p == 0)) {
            p = std::int16_t(p + 2 * dy);
            routine.watch("x", x, "y", y, "p_in", chose, "p", p, "step", "straight");
        } else {
            // For (0,0)-(6,3), p starts at 2*3 - 6 = 0, so x = 1 steps to y = 1 and p becomes -6.
            // With slip, y stays 0 and p becomes 6.
            ++y;
            p = std::int16_t(p + 2 * (dy - dx));
            routine.watch("x", x, "y", y, "p_in", chose, "p", p, "step", "diagonal");
        }
        memPutPixel(x, y, col, routine);
    }
}

// The first line has 11 pixels and its p never reaches 0 (6, 2, -2, 14, 10, 6 and so on), so the
// slip doesn't show there. The second has 7, making 18 writes, and its second pixel is write 11 +
// 2 = 13.
TEST(Check, AStudentsRightLineIsTheSameAsTheKitsAndAWrongOneIsCaughtAtItsFirstWrongPixel) {
    const std::string reference = tableOf("reference.csv", [] {
        _gLineBres(20, 10, 30, 18, 9);
        _gLineBres(0, 0, 6, 3, 9);
    });
    const std::string right = tableOf("right.csv", [] {
        myLine(20, 10, 30, 18, 9, false);
        myLine(0, 0, 6, 3, 9, false);
    });
    Checked same = check({"--vars", right, reference});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "velmora-check: the same 18 writes in both tables (pixels, colours and variables)\n");

    // The tie p = 0 first comes at the second pixel of (0,0)-(6,3).
    const std::string wrong = tableOf("wrong.csv", [] {
        myLine(20, 10, 30, 18, 9, true);
        myLine(0, 0, 6, 3, 9, true);
    });
    Checked c = check({wrong, reference});
    EXPECT_EQ(c.status, 1);
    EXPECT_NE(c.out.find("write 13 of " + wrong + " differs from write 13 of " + reference +
                         " (the 13th compared), call 2 of myLine against call 2 of _gLineBres:"),
              std::string::npos)
        << c.out;
    // Side by side, the differing columns marked.
    EXPECT_NE(c.out.find("\n  pixel y  0         1           <- differs\n"), std::string::npos) << c.out;
    // Marked although this check ran without --vars: the option decides what counts as a
    // difference, while the report still shows the variables.
    EXPECT_NE(c.out.find("\n  step     straight  diagonal    <- differs\n"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\n  pixel x  1         1\n"), std::string::npos) << c.out;
}

TEST(Check, ACopyWithOneChangedPixelIsFoundAtThatWrite) {
    const std::string reference = tableOf("circle.csv", [] { _gMidPtCircle(100, 50, 10, 7); });
    std::string text = slurp(reference);
    // Write 20's colour 7 made 8.
    const std::size_t row = text.find("\n20,");
    ASSERT_NE(row, std::string::npos);
    // The search starts just before the fourth comma of the row, so a 7 in one of the first four
    // fields can't be taken for the colour. The circle's coordinates, about 90 to 110 and 40 to
    // 60, can't match either.
    const std::size_t index = text.find(",7,", text.find(',', text.find(',', text.find(',', text.find(',', row + 1) + 1) + 1) + 1) - 1);
    text.replace(index, 3, ",8,");
    const std::string copy = written("copy.csv", text);
    Checked c = check({copy, reference});
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out.rfind("velmora-check: write 20 of " + copy + " differs from write 20 of " + reference +
                              " (the 20th compared), call 1 of _gMidPtCircle against call 1 of _gMidPtCircle:\n",
                          0),
              0u)
        << c.out;
    EXPECT_NE(c.out.find("<- differs"), std::string::npos);
    EXPECT_EQ(check({reference, reference}).out, "velmora-check: the same 64 writes in both tables (pixels and colours)\n");
}

TEST(Check, VarsRoutineAndLengthsAreCompared) {
    const std::string reference = tableOf("two.csv", [] {
        _gLineBres(0, 0, 4, 2, 3);
        _gMidPtCircle(50, 50, 3, 4);
    });
    const std::string mine = tableOf("mine.csv", [] {
        myLine(0, 0, 4, 2, 3, false);
        _gLineBres(0, 0, 3, 1, 5);
    });
    // Only the line: the kit's and the student's under their own names.
    EXPECT_EQ(check({"--routine", "myLine", "--reference-routine", "_gLineBres", "--vars", mine, reference}).status,
              0);
    // All of it: the student's table stops short of the circle's writes.
    Checked shorter = check({"--routine", "myLine", mine, reference});
    EXPECT_EQ(shorter.status, 2) << "the reference has no myLine";
    // The first five writes agree, as routine names aren't compared. The sixth sets the circle's
    // first pixel, in colour 4, against (0,0) in colour 5.
    Checked all = check({mine, reference});
    EXPECT_EQ(all.status, 1);
    EXPECT_NE(all.out.find("(the 6th compared)"), std::string::npos) << all.out;

    // A variable differs where the pixels agree: found only with --vars.
    std::string text = slurp(mine);
    // The first "diagonal" belongs to the line's second pixel, where p = 2*2 - 4 = 0. Only the
    // word changes, so pixel and colour still agree.
    const std::size_t at = text.find("diagonal");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "straight");
    const std::string changed = written("changed.csv", text);
    EXPECT_EQ(check({"--routine", "myLine", "--reference-routine", "_gLineBres", changed, reference}).status, 0);
    EXPECT_EQ(check({"--routine", "myLine", "--reference-routine", "_gLineBres", "--vars", changed, reference}).status,
              1);
}

TEST(Check, WhatIsNoStepTableIsSaidInOneLineWithStatusTwo) {
    const std::string table = tableOf("one.csv", [] { _gLineBres(0, 0, 2, 0, 1); });
    const struct {
        std::string name, text, says;
    } cases[] = {
        {"empty.csv", "", "is not a step table"},
        {"other.csv", "name,age\nx,3\n", "is not a step table"},
        {"nopixel.csv", "write,routine,index\n1,a,2\n", "has no column \"pixel x\""},
        {"short.csv", slurp(table) + "4,_gLineBres\n", "line 5: 2 fields where the header has"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Checked r = check({written(c.name, c.text), table});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // A missing file, a single table and an unknown option end with status 2 as well.
    EXPECT_EQ(check({"/nonexistent/mine.csv", table}).status, 2);
    EXPECT_EQ(check({table}).status, 2);
    EXPECT_EQ(check({"--colour", table, table}).status, 2);
}

TEST(Check, TheInstalledCommandSaysTheSameWithItsStatus) {
    const std::string table = tableOf("run.csv", [] { _gLineBres(0, 0, 2, 0, 1); });
    const std::string out = (folder() / "out.txt").string();
    // std::system returns a wait status, so WIFEXITED must hold before WEXITSTATUS means anything.
    const int same = std::system((std::string(VELMORA_CHECK) + " " + table + " " + table + " > " + out).c_str());
    ASSERT_TRUE(WIFEXITED(same));
    EXPECT_EQ(WEXITSTATUS(same), 0);
    EXPECT_EQ(slurp(out), "velmora-check: the same 3 writes in both tables (pixels and colours)\n");
    // Here standard error goes to the file, replacing the first run's output; /dev/null reads as
    // an empty table.
    const int bad = std::system((std::string(VELMORA_CHECK) + " /dev/null " + table + " 2> " + out).c_str());
    ASSERT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), 2);
    EXPECT_NE(slurp(out).find("/dev/null is not a step table"), std::string::npos);
}

}  // namespace
}  // namespace velmora
