// The lesson texts against the 80x25 screen they are written to: an unpaged
// file must stand whole on one screen at the key wait after it, and no line of
// any file may take two rows, or a page would scroll its top off unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/device/console.hpp"
#include "lessons/topic_file.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_machine.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// The text as a text-mode read gives it, split at its line feeds; after a
// last line feed comes the empty row the cursor then stands on.
std::vector<std::string> linesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines(1);
    for (char c; readTextChar(in, c);) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

// Columns on the screen, tabs to the next multiple of 8.
int columns(const std::string& line) {
    int col = 0;
    for (char c : line) col = c == '\t' ? (col / 8 + 1) * 8 : col + 1;
    return col;
}

std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// basic2D shows these without paging: only what is on the screen at the key
// wait after each one is ever seen.
TEST(LessonFiles, EachUnpagedFileFitsOneScreenFromItsFirstLine) {
    for (const char* name : {"basic1.dat", "basic2.dat"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> lines = linesOf(fs::path(LESSONS_TEXT_DIR) / name);
        EXPECT_LE(lines.size(), 25u) << "rows, counting the one a last line feed moves to";
        Machine& m = freshMachine();
        m.clearText();  // as closegraph and clrscr leave it
        std::ifstream in(fs::path(LESSONS_TEXT_DIR) / name, std::ios::binary);
        unpagedCopy(in);
        // Row by row as written: a wrapped or scrolled line would shift them.
        for (int r = 0; r < TextScreen::rows; ++r) {
            const std::string want = r < int(lines.size()) ? withoutTrailingBlanks(lines[r]) : "";
            EXPECT_EQ(m.text().rowText(r), want) << "row " << r;
        }
    }
}

// A character in column 79 wraps the cursor, so a line of 80 columns or more
// takes a second row: every line has at most 79.
TEST(LessonFiles, EveryLineOfEveryLessonFitsOneRow) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(LESSONS_TEXT_DIR)) {
        if (e.path().extension() != ".dat") continue;
        ++files;
        const std::vector<std::string> lines = linesOf(e.path());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_LE(columns(lines[i]), 79) << e.path().filename() << " line " << i + 1 << ": " << lines[i];
    }
    EXPECT_GE(files, 7);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

const std::string goOn = "- press a key to go on -";

std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    rows.resize(25);
    return rows;
}

// A line that carries words; rules, blanks and the "go on" line may stand on
// every screen.
bool wordy(const std::string& row) {
    if (row.find(goOn) != std::string::npos) return false;
    return std::any_of(row.begin(), row.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Each topic paged by the program itself, through the console, from the
// lesson folder: at every page pause the page ends at a blank line and says
// more follows; no screen shows again a line that the one before it showed,
// so the last screen of a topic holds only what is new.
TEST(LessonFiles, EveryTopicPagesAtItsParagraphsAndShowsNothingTwice) {
    struct Row {
        const char* topic;
        int bandY;  // inside the caption's hover band
        int unpaged;
        const char* paged;
    };
    const Row rows[] = {
        {"Basic 2D figures", 105, 2, "basic3.dat"}, {"Antialiasing", 155, 0, "anti1.dat"},
        {"Shading", 205, 0, "shad1.dat"},           {"Reflection", 255, 0, "reflect1.dat"},
        {"Common Drivers", 305, 0, "drivers1.dat"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.topic);
        const std::vector<std::string> lines = linesOf(fs::path(LESSONS_TEXT_DIR) / r.paged);
        const int pauses = int(lines.size() - 1) / 25;
        const int keys = r.unpaged + pauses + 1;
        const std::string script = "wait 50\nmove 200 " + std::to_string(r.bandY) + "\ndown\nwait 20\nup\nkeys " +
                                   std::string(keys, 'k') + "\nwait 50\n";
        ProgramRun run = runHeadless(LESSONS_PROGRAM, script, "pages", LESSONS_TEXT_DIR);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.count(), 4 + keys + 2);
        // Snapshot 5 is the first key wait of the topic.
        std::vector<std::string> before;
        for (int k = 0; k < keys; ++k) {
            const std::vector<std::string> screen = rowsOf(run.text(5 + k));
            const bool pause = k >= r.unpaged && k < keys - 1;
            SCOPED_TRACE(::testing::Message() << "key wait " << k + 1 << " of " << keys);
            if (pause) {
                EXPECT_EQ(screen[24], std::string(52, ' ') + goOn) << "the page says more follows";
                EXPECT_EQ(screen[23], "") << "the page ends at a paragraph";
            }
            for (const std::string& row : screen) {
                if (!wordy(row)) continue;
                EXPECT_EQ(std::count(before.begin(), before.end(), row), 0) << "shown again: " << row;
            }
            before = screen;
        }
        // The last screen is a whole page of its own: the file's line feeds
        // leave no part-page for earlier lines to fill.
        EXPECT_EQ(int(lines.size() - 1) % 25, 24) << r.paged << ": line feeds";
    }
}

}  // namespace
}  // namespace velmora::testing
