// The changed-cells painter: what it sends shows the frame it was given, a
// frame that did not change costs nothing, a small change costs little.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/front/terminal/cell_painter.hpp"
#include "tests/terminal/screen_model.hpp"

namespace velmora::testing {
namespace {

using terminal::CellPainter;
using terminal::CursorPlace;
using terminal::halfBlocks;
using terminal::solidCell;

constexpr std::uint32_t red = 0xAA0000, blue = 0x0000AA, white = 0xFFFFFF, grey = 0xAAAAAA;

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

struct Painted {
    int cols, rows;
    CellPainter painter;
    ScreenModel screen;
    Painted(int c, int r) : cols(c), rows(r), screen(c, r) { painter.reset(c, r); }

    std::string paint(const std::vector<TermCell>& frame, CursorPlace cursor = {}) {
        std::string out;
        painter.paint(frame, cursor, out);
        screen.feed(out);
        return out;
    }
    void expectShows(const std::vector<TermCell>& frame) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const TermCell want = frame[std::size_t(r) * cols + c], got = screen.looks(r, c);
                ASSERT_EQ(got, want) << "cell " << c << "," << r;
            }
    }
};

// A frame of every kind of cell: blanks, half blocks both ways round, text.
std::vector<TermCell> mixedFrame(int cols, int rows, std::uint32_t shift) {
    std::vector<TermCell> f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::uint32_t a = (std::uint32_t(c * 40 + shift) & 0xFF) << 16, b = std::uint32_t(r * 30 + shift) & 0xFF;
            switch ((c + r) % 4) {
            case 0: f.push_back(solidCell(a)); break;
            case 1: f.push_back(halfBlocks(a, b)); break;
            case 2: f.push_back(halfBlocks(b, a)); break;
            default: f.push_back({U"A\u2591\u263A"[c % 3], grey, b}); break;
            }
        }
    return f;
}

TEST(CellPainter, FirstPaintShowsEveryCellAndAnUnchangedFrameSendsNothing) {
    Painted p(12, 5);
    const auto frame = mixedFrame(12, 5, 0);
    EXPECT_FALSE(p.paint(frame).empty());
    p.expectShows(frame);
    EXPECT_EQ(p.paint(frame), "");
}

TEST(CellPainter, OneChangedPixelIsASmallUpdate) {
    Painted p(160, 50);
    std::vector<TermCell> frame(160 * 50, halfBlocks(red, blue));
    p.paint(frame);
    frame[20 * 160 + 70] = halfBlocks(white, blue);
    const std::string update = p.paint(frame);
    p.expectShows(frame);
    // A move, one colour, one character, and the synchronized-update brackets.
    EXPECT_LE(update.size(), 60u) << update;
    EXPECT_EQ(count(update, "38;2;") + count(update, "48;2;"), 1u) << update;
}

TEST(CellPainter, ColoursAreSetOnlyWhenTheyChange) {
    struct Case {
        const char* what;
        std::vector<TermCell> row;
        std::size_t colourChanges;  // SGR colour settings after the first cell's
    };
    const Case cases[] = {
        {"a row of one pair", std::vector<TermCell>(8, halfBlocks(red, blue)), 0},
        {"pairs swapped: the lower half block", {halfBlocks(red, blue), halfBlocks(blue, red), halfBlocks(red, blue)}, 0},
        {"blanks on the background set", {halfBlocks(red, blue), solidCell(blue), halfBlocks(red, blue)}, 0},
        {"one colour kept", {halfBlocks(red, blue), halfBlocks(red, white), halfBlocks(white, red)}, 1},
        {"text keeps its colours", {{U'H', grey, blue}, {U'i', grey, blue}, solidCell(blue)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int cols = int(c.row.size());
        Painted p(cols, 1);
        const std::string out = p.paint(c.row);
        p.expectShows(c.row);
        EXPECT_EQ(count(out, "\x1b[3") + count(out, "\x1b[4"), 1 + c.colourChanges) << out;
    }
}

// Cells in the terminal's palette entries are named by their index, beside
// 24-bit ones (the status line over an indexed picture).
TEST(CellPainter, PaletteEntriesAreNamedByTheirIndex) {
    using terminal::indexed;
    const std::vector<TermCell> row = {halfBlocks(indexed(0), indexed(255)), solidCell(indexed(7)),
                                       halfBlocks(indexed(7), red), {U'A', white, indexed(42)}};
    Painted p(int(row.size()), 1);
    const std::string out = p.paint(row);
    p.expectShows(row);
    EXPECT_NE(out.find("38;5;0;48;5;255m"), std::string::npos) << out;
    EXPECT_EQ(p.paint(row), "") << "the same cells again";
}

TEST(CellPainter, ChangedCellsAreReachedByTheShortestMoves) {
    Painted p(40, 4);
    std::vector<TermCell> frame(160, solidCell(blue));
    p.paint(frame);
    frame[1 * 40 + 5] = solidCell(red);
    frame[1 * 40 + 9] = solidCell(red);   // same row, further on: a forward move
    frame[3 * 40 + 0] = solidCell(red);   // another row: an address
    const std::string out = p.paint(frame);
    p.expectShows(frame);
    EXPECT_NE(out.find("\x1b[2;6H"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[3C"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[4H"), std::string::npos) << out;
}

TEST(CellPainter, TheCursorShowsWhereAskedAndHidesOtherwise) {
    Painted p(10, 3);
    std::vector<TermCell> frame(30, solidCell(0));
    p.paint(frame, {true, 2, 4});
    EXPECT_TRUE(p.screen.cursorVisible());
    EXPECT_EQ(p.screen.row(), 2);
    EXPECT_EQ(p.screen.col(), 4);
    EXPECT_EQ(p.paint(frame, {true, 2, 4}), "");
    const std::string moved = p.paint(frame, {true, 0, 1});
    EXPECT_EQ(moved, "\x1b[1;2H");
    // Drawing moves the terminal's cursor: it must end where the machine's is.
    frame[29] = solidCell(red);
    p.paint(frame, {true, 0, 1});
    EXPECT_EQ(p.screen.row(), 0);
    EXPECT_EQ(p.screen.col(), 1);
    EXPECT_TRUE(p.screen.cursorVisible());
    p.paint(frame, {});
    EXPECT_FALSE(p.screen.cursorVisible());
}

TEST(CellPainter, AnyRunOfFramesEndsShowingTheLast) {
    // Random frames over a few colours, changing a random share of cells each
    // time: after every paint the screen shows exactly that frame.
    std::mt19937 rng(7);
    const std::uint32_t colours[] = {0, red, blue, white, grey};
    const char32_t glyphs[] = {U' ', terminal::upperHalf, U'x', U'\u2592'};
    Painted p(17, 6);
    std::vector<TermCell> frame(17 * 6);
    for (int n = 0; n < 60; ++n) {
        const int share = int(rng() % 100);
        for (auto& cell : frame) {
            if (int(rng() % 100) >= share) continue;
            const std::uint32_t fg = colours[rng() % 5], bg = colours[rng() % 5];
            const char32_t ch = glyphs[rng() % 4];
            cell = ch == U' ' ? solidCell(bg) : ch == terminal::upperHalf ? halfBlocks(fg, bg) : TermCell{ch, fg, bg};
        }
        p.paint(frame, {n % 3 == 0, n % 6, n % 17});
        SCOPED_TRACE(n);
        p.expectShows(frame);
    }
}

TEST(CellPainter, AResetRepaintsEverything) {
    Painted p(6, 2);
    const auto frame = mixedFrame(6, 2, 3);
    p.paint(frame);
    p.painter.reset(6, 2);
    ScreenModel fresh(6, 2);  // a terminal that lost what it showed
    std::string out;
    p.painter.paint(frame, {}, out);
    fresh.feed(out);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(fresh.looks(r, c), frame[std::size_t(r) * 6 + c]);
}

}  // namespace
}  // namespace velmora::testing
