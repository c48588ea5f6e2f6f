// The playground run headless as a student's script runs it: the step table
// of the textbook's line, a refused argument, and the mouse drawing the
// same line as the command line does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "playground/figure.hpp"
#include "playground/view.hpp"
#include "tests/support/run_program.hpp"

namespace velmora::playground {
namespace {

using Table = std::vector<std::map<std::string, std::string>>;

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.push_back("");
    return out;
}

// The rows of one routine, each by its column names.
Table readTable(const std::string& path, const std::string& routine) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const auto names = cells(line);
    Table rows;
    while (std::getline(in, line)) {
        const auto values = cells(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) row[names[i]] = values[i];
        if (row["routine"] == routine) rows.push_back(row);
    }
    return rows;
}

struct PlaygroundRun {
    testing::ProgramRun run;
    std::string table;
};

PlaygroundRun runPlayground(const std::string& name, const std::string& arguments, const std::string& script,
                            std::vector<std::string> env = {}) {
    const std::string table = std::filesystem::temp_directory_path() / ("velmora-playground-" + name + ".csv");
    std::filesystem::remove(table);
    // runHeadless quotes the program; each argument joins it in quotes of its own.
    std::string program = PLAYGROUND_PROGRAM;
    std::istringstream words(arguments);
    for (std::string w; words >> w;) program += "' '" + w;
    env.push_back("VELMORA_TRACE=" + table);
    return {testing::runHeadless(program, script, "playground-" + name, "", env), table};
}

std::vector<std::string> pixels(const Table& rows, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < rows.size(); ++i) out.push_back(rows[i].at("pixel x") + "," + rows[i].at("pixel y"));
    return out;
}

TEST(PlaygroundProgram, TheTextbooksLineStepByStep) {
    // Paused before the first write: Del has nothing to take back, and each
    // F6 puts down one more pixel, the first one too.
    const PlaygroundRun r = runPlayground("textbook", "line 20 10 30 18",
                                "wait 100\nkeys <del><f6><f6><f6><f6><f6><f6><f6><f6><f6><f6><f6>\nwait 100\n");
    EXPECT_EQ(r.run.status, 0);
    const Table rows = readTable(r.table, "_gLineBres");
    const std::vector<std::string> textbook = {"20,10", "21,11", "22,12", "23,12", "24,13", "25,14",
                                               "26,15", "27,16", "28,16", "29,17", "30,18"};
    EXPECT_EQ(pixels(rows), textbook);
    ASSERT_EQ(rows.size(), 11u);
    const char* p[] = {"6", "2", "-2", "14", "10", "6", "2", "-2", "14", "10", "6"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].at("p"), p[i]) << i;
    // The value that chose each pixel, where the table has that column.
    if (rows[0].count("p_in")) {
        EXPECT_EQ(rows[0].at("p_in"), "");
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].at("p_in"), p[i - 1]) << i;
    }
    // Nothing but the routine writes: the view beside it is no write of the machine's.
    EXPECT_EQ(readTable(r.table, "").size(), 0u);
}

TEST(PlaygroundProgram, TheFigureOpensBeforeItsFirstPixelSoF6WritesItAndDelHasNothingToTakeBack) {
    // A screenshot (F4) at the start, after Del, and after F6: what the grid
    // shows in the cells of the line's first two pixels.
    const PlaygroundRun r = runPlayground("first-write", "", "wait 100\nkeys <f4><del><f4><f6><f4>\nwait 100\n",
                                          {"VELMORA_SHOT_SIZE=native"});
    const Figure first = firstFigure();
    const GridView g = gridFor(first, {}, 0);
    auto cell = [&](const IndexedImage& shot, int x, int y) {
        return shot.pixels[std::size_t(GridView::top + (y - g.y0) * g.zoom + g.zoom / 2) * 320 +
                           std::size_t(GridView::left + (x - g.x0) * g.zoom + g.zoom / 2)];
    };
    const std::pair<int, int> want[] = {{0, 0}, {0, 0}, {15, 0}};
    for (int n = 1; n <= 3; ++n) {
        IndexedImage shot;
        char name[32];
        std::snprintf(name, sizeof name, "/velmora-%04d.png", n);
        ASSERT_TRUE(readPng(r.run.folder->string() + name, shot)) << name;
        ASSERT_EQ(shot.width, 320);
        EXPECT_EQ(std::pair(int(cell(shot, 20, 10)), int(cell(shot, 21, 11))), want[n - 1]) << "shot " << n;
    }
}

TEST(PlaygroundProgram, ABadArgumentIsOneLineAndStatusTwo) {
    const std::string cases[] = {"line 1 2 3", "circle 1 2 x", "aaline 1 2 3 4 5", "square 1 2 3", "line 1 2 3 4 999",
                                 "--bogus"};
    for (const std::string& arguments : cases) {
        const std::string command = "'" + std::string(PLAYGROUND_PROGRAM) + "' " + arguments + " 2>&1 >/dev/null";
        FILE* p = ::popen(command.c_str(), "r");
        ASSERT_TRUE(p);
        std::string said;
        char buf[512];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) said.append(buf, n);
        const int st = ::pclose(p);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 2) << arguments;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << arguments << ": " << said;
        EXPECT_EQ(said.rfind("playground: ", 0), 0u) << said;
    }
}

// Where a student clicks for the point (x, y) in the grid of `figure`.
std::string at(const Figure& figure, int x, int y) {
    const std::vector<StepRow> none;
    const GridView g = gridFor(figure, none, 0);
    return "move " + std::to_string(GridView::left + (x - g.x0) * g.zoom + g.zoom / 2) + " " +
           std::to_string(GridView::top + (y - g.y0) * g.zoom + g.zoom / 2) + "\n";
}

TEST(PlaygroundProgram, TwoClicksDrawWhatTheCommandLineDraws) {
    const Figure first = firstFigure();
    const std::string clicks = "wait 100\n" + at(first, 22, 12) + "down\nwait 20\nup\nwait 20\n" + at(first, 27, 19) +
                               "down\nwait 20\nup\nwait 100\nkeys <f5>\nwait 100\n";
    const PlaygroundRun clicked = runPlayground("clicked", "", clicks);
    const PlaygroundRun typed = runPlayground("typed", "line 22 12 27 19", "wait 100\nkeys <f5>\nwait 100\n");
    EXPECT_EQ(clicked.run.status, 0);
    const Table a = readTable(clicked.table, "_gLineBres"), b = readTable(typed.table, "_gLineBres");
    ASSERT_EQ(a.size(), 11u + b.size());  // the first figure's, then the clicked one's
    EXPECT_EQ(pixels(a, 11), pixels(b));
    // And the same picture.
    EXPECT_EQ(clicked.run.image(clicked.run.count()).pixels, typed.run.image(typed.run.count()).pixels);
}

TEST(PlaygroundProgram, DraggingAnEndRedrawsTheLine) {
    const Figure first = firstFigure();
    const std::string drag = "wait 100\n" + at(first, 30, 18) + "down\nwait 20\n" + at(first, 25, 16) +
                             "wait 20\n" + at(first, 27, 16) + "wait 20\nup\nwait 100\nkeys <f5>\nwait 100\n";
    const PlaygroundRun dragged = runPlayground("dragged", "", drag);
    const PlaygroundRun typed = runPlayground("dragged-typed", "line 20 10 27 16", "wait 100\nkeys <f5>\nwait 100\n");
    const Table a = readTable(dragged.table, "_gLineBres"), b = readTable(typed.table, "_gLineBres");
    ASSERT_GE(a.size(), b.size());
    EXPECT_EQ(pixels(a, a.size() - b.size()), pixels(b));
    EXPECT_EQ(dragged.run.image(dragged.run.count()).pixels, typed.run.image(typed.run.count()).pixels);
}

TEST(PlaygroundProgram, EnterTypesAFigureAndDigitsPickTheRoutine) {
    // Enter offers the figure as the command line has it ("line 20 10 30 18 15"):
    // take it back and type another; then 1 draws it with _gLineBres, its ends kept.
    std::string erase;
    for (int i = 0; i < 19; ++i) erase += "\\b";
    const PlaygroundRun r = runPlayground("typed-circle", "",
                                          "wait 100\nkeys \\n" + erase + "circle 40 30 10\\n\nwait 100\nkeys 1\nwait 100\nkeys <f5>\nwait 100\n");
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(readTable(r.table, "_gMidPtCircle").size(), 64u);
    // The line from the centre to the point the circle was drawn through.
    const Table lines = readTable(r.table, "_gLineBres");
    ASSERT_EQ(lines.size(), 11u + 11u);
    EXPECT_EQ(lines[11].at("pixel x") + "," + lines[11].at("pixel y"), "40,30");
    EXPECT_EQ(lines.back().at("pixel x") + "," + lines.back().at("pixel y"), "50,30");
}

}  // namespace
}  // namespace velmora::playground
