// The lesson texts against the 80x25 screen they are written to: an unpaged
// file must stand whole on one screen at the key wait after it, and no line of
// any file may take two rows, or a page would scroll its top off unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/device/console.hpp"
#include "lessons/topic_file.hpp"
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
