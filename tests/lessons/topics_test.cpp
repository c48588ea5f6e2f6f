// The topic readers on fixture files in a folder used as the current
// directory: the keys each takes, and the text screen at each of its waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lessons/topics.hpp"
#include "velmora/graphics.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"
#include "tests/support/scratch_folder.hpp"
#include "velmora/outputs/run_outputs.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using Screen = std::vector<std::string>;  // the 25 rows, trailing blanks removed
using Files = std::map<std::string, std::string>;

struct ReaderRun {
    int keysTaken = 0;
    std::vector<Screen> waits;  // the text screen at each key wait
    bool backInGraphics = false;
};

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

Screen screenOf(const std::string& rows) {
    Screen s;
    std::istringstream in(rows);
    for (std::string row; std::getline(in, row);) s.push_back(row);
    return s;
}

Screen screenOfLines(int from, int to) {
    Screen s;
    for (int i = from; i <= to; ++i) s.push_back("line " + std::to_string(i));
    while (s.size() < 25) s.push_back("");
    return s;
}

const Screen blank(25, "");

// Runs a reader from the graphics mode, in a folder holding `files`, with
// more keys than it needs; reads the key waits back from the snapshots.
ReaderRun runReader(void (*reader)(), const Files& files) {
    const ScratchFolder base("topics");
    fs::create_directories(base / "snap");
    fs::create_directories(base / "work");
    for (const auto& [name, text] : files) std::ofstream(base / "work" / name, std::ios::binary) << text;

    constexpr int keysGiven = 10;
    InputScript script;
    ScriptError error;
    EXPECT_TRUE(parseInputScript("keys " + std::string(keysGiven, 'k') + "\n", script, error));
    Machine::Options options;
    options.speed = Machine::unlimitedSpeed;
    Machine::install(std::make_unique<Machine>(makeHeadless(std::move(script)), options));
    Machine& m = Machine::current();
    RunOutputs::of(m).takeSnapshotsIn((base / "snap").string());

    const fs::path before = fs::current_path();
    fs::current_path(base / "work");
    std::int16_t gd = 0, gm;
    initgraph(&gd, &gm, "C:\\tc\\");  // snapshot 1: the text mode it leaves
    outtextxy(150, 100, "the menu");
    EXPECT_NO_THROW(reader());
    fs::current_path(before);

    ReaderRun run;
    run.keysTaken = keysGiven - int(m.keys().size());
    run.backInGraphics = m.mode() == VideoMode::Vga640x480 &&
                         std::all_of(m.vga640().begin(), m.vga640().end(), [](auto p) { return p == 0; });
    // Snapshot 2 is closegraph's of the graphics screen; the last one is
    // initgraph's at the end, of the screen the last key wait showed.
    const int count = RunOutputs::of(m).snapshotsTaken();
    for (int n = 3; n < count; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.txt", n);
        std::ifstream f(base / "snap" / name);
        std::stringstream s;
        s << f.rdbuf();
        run.waits.push_back(screenOf(s.str()));
    }
    m.shutdown();  // its last snapshot, while the folder is still there
    return run;
}

TEST(Topics, PagedText) {
    const std::string longLine(100, '#');
    struct Row {
        const char* what;
        std::string text;
        std::vector<Screen> waits;
    };
    const std::vector<Row> rows = {
        {"24 line feeds: no page", lines(1, 24), {screenOfLines(1, 24)}},
        {"25: a pause before the last is written", lines(1, 25), {screenOfLines(1, 25), screenOfLines(2, 25)}},
        {"60: pauses after the 25th and the 50th", lines(1, 60),
         {screenOfLines(1, 25), screenOfLines(26, 50), screenOfLines(37, 60)}},
        {"carriage returns dropped and not counted", "a\rb\r\n" + std::string(30, '\r') + lines(2, 24),
         {[] {
              Screen s = screenOfLines(1, 24);
              s[0] = "ab";
              return s;
          }()}},
        {"Ctrl-Z ends the text", lines(1, 3) + "\x1a" + lines(4, 40), {screenOfLines(1, 3)}},
        {"an empty file", "", {blank}},
        {"a long line takes two rows", longLine + "\n" + lines(2, 25),
         {[&] {
              Screen s = screenOfLines(2, 25);
              s.insert(s.begin(), longLine.substr(80));
              s.resize(25);
              return s;
          }(),
          screenOfLines(2, 25)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ReaderRun run = runReader(shading, {{"shad1.dat", r.text}});
        EXPECT_EQ(run.keysTaken, int(r.waits.size()));
        EXPECT_EQ(run.waits, r.waits);
        EXPECT_TRUE(run.backInGraphics);
    }
}

TEST(Topics, EachReaderItsFile) {
    struct Row {
        void (*reader)();
        const char* file;
    };
    const Row rows[] = {
        {antialiasing, "anti1.dat"},
        {shading, "shad1.dat"},
        {reflection, "reflect1.dat"},
        {drivers, "drivers1.dat"},
    };
    Files all;
    for (const Row& r : rows) all[r.file] = std::string("this is ") + r.file + "\n";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        ReaderRun run = runReader(r.reader, all);
        Screen expected = blank;
        expected[0] = std::string("this is ") + r.file;
        EXPECT_EQ(run.keysTaken, 1);
        EXPECT_EQ(run.waits, std::vector<Screen>{expected});
        EXPECT_TRUE(run.backInGraphics);

        // Without its file, a blank screen and the one key.
        Files others = all;
        others.erase(r.file);
        run = runReader(r.reader, others);
        EXPECT_EQ(run.keysTaken, 1);
        EXPECT_EQ(run.waits, std::vector<Screen>{blank});
    }
}

// basic1 and basic2 scroll through unpaged, basic3 is paged; basic4 is
// opened and never shown.
TEST(Topics, Basic2DStages) {
    const Files files = {{"basic1.dat", lines(1, 30)}, {"basic2.dat", "second\n"}, {"basic3.dat", lines(101, 130)},
                         {"basic4.dat", "fourth\n"}};
    Screen second = blank;
    second[0] = "second";
    ReaderRun run = runReader(basic2D, files);
    EXPECT_EQ(run.keysTaken, 4);
    EXPECT_EQ(run.waits, (std::vector<Screen>{screenOfLines(7, 30), second, screenOfLines(101, 125),
                                              screenOfLines(107, 130)}));
    EXPECT_TRUE(run.backInGraphics);

    // A missing file leaves its own stage blank.
    Files noSecond = files;
    noSecond.erase("basic2.dat");
    run = runReader(basic2D, noSecond);
    EXPECT_EQ(run.keysTaken, 4);
    EXPECT_EQ(run.waits, (std::vector<Screen>{screenOfLines(7, 30), blank, screenOfLines(101, 125),
                                              screenOfLines(107, 130)}));

    run = runReader(basic2D, {});
    EXPECT_EQ(run.keysTaken, 3);
    EXPECT_EQ(run.waits, (std::vector<Screen>{blank, blank, blank}));
}

}  // namespace
}  // namespace velmora::testing
