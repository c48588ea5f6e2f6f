// The lesson browser run headless from input scripts: which row the pointer
// lights, what a click does, and how the program ends. The pictures are read
// back from the snapshots (one at each key wait, one before each mode switch,
// one at the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/scratch_folder.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// The menu's rows: the caption's hover band, and the rows of the sub-caption
// column, from the first sub-caption's y to 15 below the last.
struct MenuRow {
    int bandLow, bandHigh;
    int subTop, subBottom;
};
const MenuRow menuRows[6] = {
    {85, 125, 90, 135},  {135, 175, 140, 185}, {185, 225, 190, 235},
    {235, 275, 245, 280}, {285, 325, 290, 335}, {335, 375, 355, 370},
};

std::set<int> coloursIn(const IndexedImage& img, int x0, int x1, int y0, int y1) {
    std::set<int> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (int c = img.pixels[y * img.width + x]) colours.insert(c);
    return colours;
}

// The menu as the picture shows it, with row `lit` (1..6) highlighted, or
// none when 0: the title in its three colours, every caption green or light
// green, only the lit row's sub-captions shown.
void expectMenu(const IndexedImage& img, int lit) {
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(coloursIn(img, 0, 640, 0, 85), (std::set<int>{1, 2, 14})) << "the title";
    for (int r = 1; r <= 6; ++r) {
        const MenuRow& row = menuRows[r - 1];
        SCOPED_TRACE(::testing::Message() << "row " << r);
        EXPECT_EQ(coloursIn(img, 150, 450, row.bandLow + 1, row.bandHigh), (std::set<int>{r == lit ? 10 : 2}));
        EXPECT_EQ(coloursIn(img, 450, 640, row.subTop, row.subBottom), (r == lit ? std::set<int>{2} : std::set<int>{}));
    }
    EXPECT_EQ(coloursIn(img, 0, 150, 85, 480), std::set<int>{}) << "left of the captions";
    EXPECT_EQ(coloursIn(img, 0, 640, 375, 480), std::set<int>{}) << "below the menu";
}

bool blankPicture(const IndexedImage& img) {
    return std::all_of(img.pixels.begin(), img.pixels.end(), [](auto p) { return p == 0; });
}

std::string pointAt(int x, int y) {
    // The program resets the mouse when it starts; move once it has.
    return "wait 50\nmove " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST(LessonsMenu, HoverBands) {
    struct Row {
        int x, y, lit;
    };
    const Row rows[] = {
        {150, 86, 1},  {639, 100, 1}, {150, 124, 1}, {150, 136, 2}, {150, 174, 2}, {150, 186, 3},
        {150, 224, 3}, {150, 236, 4}, {150, 274, 4}, {150, 286, 5}, {150, 324, 5}, {150, 336, 6},
        {400, 374, 6}, {150, 85, 0},  {150, 125, 0}, {150, 135, 0}, {150, 175, 0}, {150, 185, 0},
        {150, 225, 0}, {150, 235, 0}, {150, 275, 0}, {150, 285, 0}, {150, 325, 0}, {150, 335, 0},
        {150, 375, 0}, {149, 100, 0}, {149, 350, 0}, {0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "pointer at " << r.x << ", " << r.y);
        ProgramRun run = runHeadless(LESSONS_PROGRAM, pointAt(r.x, r.y) + "wait 50\n", "hover");
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.count(), 4);  // the three switches of the start, and the end
        expectMenu(run.image(4), r.lit);
    }
}

TEST(LessonsMenu, MovingOnPutsOutTheRowLeft) {
    ProgramRun run = runHeadless(LESSONS_PROGRAM, pointAt(200, 200) + "wait 50\nmove 639 300\nwait 50\n", "move-on");
    ASSERT_EQ(run.count(), 4);
    expectMenu(run.image(4), 5);
}

TEST(LessonsMenu, RightClickDoesNothing) {
    ProgramRun run = runHeadless(LESSONS_PROGRAM, pointAt(200, 200) + "down right\nwait 50\nup right\nwait 50\n",
                                 "right-click");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.count(), 4);
    expectMenu(run.image(4), 3);
}

// Each topic's files hold a line naming them; a click pages them and, after
// the reader's keys, the menu is drawn again.
TEST(LessonsMenu, LeftClickOpensTheTopic) {
    struct Row {
        int row;
        std::vector<std::string> files;
    };
    const Row rows[] = {
        {1, {"basic1.dat", "basic2.dat", "basic3.dat"}},
        {2, {"anti1.dat"}},
        {3, {"shad1.dat"}},
        {4, {"reflect1.dat"}},
        {5, {"drivers1.dat"}},
    };
    const ScratchFolder work("lessons-work");
    for (const Row& r : rows)
        for (const auto& f : r.files) std::ofstream(work / f) << "text of " << f << "\n";

    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "row " << r.row);
        const int keys = int(r.files.size());
        const std::string script = pointAt(200, menuRows[r.row - 1].bandLow + 20) + "down\nwait 20\nup\nkeys " +
                                   std::string(keys, 'k') + "\nmove 0 0\nwait 100\n";
        ProgramRun run = runHeadless(LESSONS_PROGRAM, script, "click", work.string());
        EXPECT_EQ(run.status, 0);
        std::string shown;
        for (const auto& f : r.files) shown += "text of " + f + "\n";
        EXPECT_EQ(run.transcript, shown);
        // closegraph's snapshot, one at each key, initgraph's, and the end.
        ASSERT_EQ(run.count(), 4 + keys + 2);
        expectMenu(run.image(4), r.row);
        EXPECT_EQ(run.text(5).substr(0, 8 + r.files[0].size()), "text of " + r.files[0]);
        expectMenu(run.image(run.count()), 0);
    }
}

// A tap: press and release with no time between them, inside one frame.
TEST(LessonsMenu, AClickShorterThanAFrameOpensTheTopic) {
    const ScratchFolder work("lessons-tap");
    std::ofstream(work / "anti1.dat") << "text of anti1.dat\n";
    ProgramRun run = runHeadless(LESSONS_PROGRAM, pointAt(200, 155) + "down\nup\nwait 50\nkeys k\nmove 0 0\nwait 100\n", "tap",
                                 work.string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.transcript, "text of anti1.dat\n");
}

TEST(LessonsMenu, ByeByeEndsInGraphics) {
    ProgramRun run = runHeadless(LESSONS_PROGRAM, pointAt(200, 355) + "down\nwait 50\n", "bye");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.count(), 4);  // no closegraph
    EXPECT_FALSE(run.has(4, "txt"));
    expectMenu(run.image(4), 6);
}

TEST(LessonsMenu, AKeyEndsInTextMode) {
    struct Row {
        const char* what;
        std::string script;
        int lit;  // -1: the key was waiting before any frame
    };
    const Row rows[] = {
        {"waiting at the start", "keys q\n", -1},
        {"typed in the menu", pointAt(200, 250) + "wait 50\nkeys q\n", 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ProgramRun run = runHeadless(LESSONS_PROGRAM, r.script, "key");
        EXPECT_EQ(run.status, 0);
        // The start, getch's, closegraph's, the end.
        ASSERT_EQ(run.count(), 6);
        if (r.lit < 0) EXPECT_TRUE(blankPicture(run.image(4)));
        else expectMenu(run.image(4), r.lit);
        EXPECT_EQ(run.text(6), std::string(25, '\n'));
    }
}

// The texts as a text-mode read gives them.
std::string lessonText(const std::string& name) {
    std::ifstream f(std::string(LESSONS_TEXT_DIR) + "/" + name, std::ios::binary);
    std::string text;
    for (char c; f.get(c) && c != 26;)
        if (c != '\r') text += c;
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

int lineFeeds(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// The lesson texts themselves, read from the folder the program starts in:
// every character reaches the screen, with a key for each page.
TEST(LessonsMenu, TheLessonTexts) {
    struct Row {
        int row;
        std::vector<std::string> unpaged;
        std::string paged;
    };
    const Row rows[] = {
        {1, {"basic1.dat", "basic2.dat"}, "basic3.dat"},
        {2, {}, "anti1.dat"},
        {3, {}, "shad1.dat"},
        {4, {}, "reflect1.dat"},
        {5, {}, "drivers1.dat"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.paged);
        std::string shown;
        for (const auto& f : r.unpaged) shown += lessonText(f);
        shown += lessonText(r.paged);
        const int keys = int(r.unpaged.size()) + lineFeeds(lessonText(r.paged)) / 25 + 1;
        const std::string script = pointAt(200, menuRows[r.row - 1].bandLow + 20) + "down\nwait 20\nup\nkeys " +
                                   std::string(keys, 'k') + "\nwait 50\n";
        ProgramRun run = runHeadless(LESSONS_PROGRAM, script, "texts", LESSONS_TEXT_DIR);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.transcript == shown);
        EXPECT_EQ(run.count(), 4 + keys + 2);
        EXPECT_EQ(run.image(run.count()).width, 640);  // back in the menu
    }
}

}  // namespace
}  // namespace velmora::testing
