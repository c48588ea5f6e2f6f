// Where the machine's screen lies in the terminal, what its cells show, and
// which pixel of the mode a mouse report in a cell points at.
#include <gtest/gtest.h>

#include <functional>

#include "platform/front/terminal/picture.hpp"
#include "tests/terminal/screen_model.hpp"  // how a cell prints
#include "tests/support/test_machine.hpp"

namespace velmora::testing {
namespace {

using terminal::CursorPlace;
using terminal::halfBlocks;
using terminal::Layout;
using terminal::layoutFor;
using terminal::Picture;
using terminal::pixelUnder;
using terminal::solidCell;
using terminal::TermCell;

constexpr std::uint32_t black = 0, blue = 0x0000AA, red = 0xAA0000, grey = 0xAAAAAA, white = 0xFFFFFF;

TEST(TerminalLayout, TextFitsOrSaysSoAndPicturesKeepFourToThree) {
    struct Case {
        VideoMode mode;
        int cols, rows;
        Layout::Kind kind;
        int left, top, width, height;
    };
    const Case cases[] = {
        {VideoMode::Text80x25, 80, 25, Layout::Text, 0, 0, 0, 0},
        {VideoMode::Text80x25, 100, 40, Layout::Text, 10, 7, 0, 0},
        {VideoMode::Text80x25, 79, 60, Layout::TooSmall, 0, 0, 0, 0},
        {VideoMode::Text80x25, 200, 24, Layout::TooSmall, 0, 0, 0, 0},
        // Dots are half cells: 100 columns by 80 dots holds 100x75 at 4:3.
        {VideoMode::Mode13h, 100, 40, Layout::Pixels, 0, 2, 100, 75},
        {VideoMode::Mode13h, 160, 50, Layout::Pixels, 13, 0, 133, 100},
        {VideoMode::Mode13h, 320, 120, Layout::Pixels, 0, 0, 320, 240},
        {VideoMode::Mode13h, 20, 10, Layout::Pixels, 0, 2, 20, 15},
        {VideoMode::Vga640x480, 100, 40, Layout::Pixels, 0, 2, 100, 75},
        {VideoMode::Vga640x480, 1, 1, Layout::Pixels, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " in " + std::to_string(c.cols) + "x" + std::to_string(c.rows));
        const Layout l = layoutFor(c.mode, c.cols, c.rows);
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.top);
        if (c.kind == Layout::Pixels) {
            EXPECT_EQ(l.width, c.width);
            EXPECT_EQ(l.height, c.height);
        }
    }
}

TEST(TerminalLayout, AMouseReportPointsAtThePixelItsCellShows) {
    struct Case {
        VideoMode mode;
        int cols, rows, col, row, x, y;
    };
    const Case cases[] = {
        // Text: the driver counts 640x200, 8x8 a cell.
        {VideoMode::Text80x25, 100, 40, 10, 7, 0, 0},
        {VideoMode::Text80x25, 100, 40, 89, 31, 632, 192},
        {VideoMode::Text80x25, 100, 40, 0, 0, 0, 0},         // off the screen: its edge
        {VideoMode::Text80x25, 100, 40, 99, 39, 639, 199},
        // Mode 13h in 100x40: 3.2 pixels a dot across, 2.67 down, from dot 2.
        {VideoMode::Mode13h, 100, 40, 0, 1, 0, 0},
        {VideoMode::Mode13h, 100, 40, 50, 20, 160, 101},
        {VideoMode::Mode13h, 100, 40, 99, 38, 316, 197},
        {VideoMode::Mode13h, 100, 40, 99, 39, 316, 197},
        {VideoMode::Mode13h, 320, 120, 7, 60, 7, 100},      // every pixel has its dot
        {VideoMode::Vga640x480, 160, 50, 13, 0, 0, 0},
        {VideoMode::Vga640x480, 160, 50, 145, 49, 635, 470},
        {VideoMode::Vga640x480, 160, 50, 0, 25, 0, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " cell " + std::to_string(c.col) + "," + std::to_string(c.row));
        int x = -1, y = -1;
        pixelUnder(layoutFor(c.mode, c.cols, c.rows), c.col, c.row, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

struct Drawn {
    Layout layout;
    std::vector<TermCell> cells;
    CursorPlace cursor;
    const TermCell& at(int col, int row) const { return cells[std::size_t(row) * layout.cols + col]; }
};

Drawn draw(const Machine& m, int cols, int rows) {
    Drawn d;
    d.layout = layoutFor(m.mode(), cols, rows);
    Picture().draw(m, d.layout, d.cells, d.cursor);
    EXPECT_EQ(d.cells.size(), std::size_t(cols) * rows);
    return d;
}

TEST(TerminalPicture, TextIsCp437InItsColoursWithTheCursorAtItsCell) {
    Machine& m = freshMachine();
    m.consoleWrite("Hi\xB0");
    m.mouse().show();
    m.mouse().setPosition(5 * 8, 2 * 8);
    const Drawn d = draw(m, 100, 40);
    EXPECT_EQ(d.at(10, 7), (TermCell{U'H', grey, black}));
    EXPECT_EQ(d.at(11, 7), (TermCell{U'i', grey, black}));
    EXPECT_EQ(d.at(12, 7), (TermCell{U'\u2591', grey, black}));
    EXPECT_EQ(d.at(13, 7), solidCell(black));
    EXPECT_EQ(d.at(10 + 5, 7 + 2), solidCell(grey)) << "the pointer inverts its cell";
    EXPECT_EQ(d.at(0, 0), solidCell(black));
    EXPECT_TRUE(d.cursor.visible);
    EXPECT_EQ(d.cursor.row, 7);
    EXPECT_EQ(d.cursor.col, 13);
}

TEST(TerminalPicture, ATerminalTooSmallForTheTextSaysSoCentred) {
    Machine& m = freshMachine();
    m.consoleWrite("hidden");
    const Drawn d = draw(m, 79, 30);
    std::string row;
    for (int c = 0; c < 79; ++c) row += char(d.at(c, 15).ch);
    EXPECT_EQ(row.find(terminal::tooSmallMessage), std::size_t(23)) << row;
    EXPECT_FALSE(d.cursor.visible);
}

TEST(TerminalPicture, PixelsAreHalfBlocksThroughTheColourRegisters) {
    Machine& m = freshMachine();
    m.setMode(VideoMode::Mode13h);
    std::fill_n(m.displayMemory().begin(), 64000, 1);
    m.displayMemory()[0] = 4;
    // At 320x120 every pixel has its own dot (each row of 200 takes 1.2 dots).
    Drawn big = draw(m, 320, 120);
    EXPECT_EQ(big.at(0, 0), solidCell(red));
    EXPECT_EQ(big.at(1, 0), solidCell(blue));
    EXPECT_FALSE(big.cursor.visible);
    // Through the registers: a changed register changes the picture.
    m.registers().at(1) = Rgb6{63, 63, 63};
    big = draw(m, 320, 120);
    EXPECT_EQ(big.at(1, 0), solidCell(white));

    // Smaller, a dot is the average of what it covers: red and five whites.
    const Drawn small = draw(m, 100, 40);
    EXPECT_EQ(small.at(0, 0), solidCell(black)) << "above the picture";
    const std::uint32_t mixed = (0xAA + 0xFF * 5) / 6 << 16 | (0xFF * 5 / 6) << 8 | 0xFF * 5 / 6;
    EXPECT_EQ(small.at(0, 1), halfBlocks(mixed, white));
}

// Small print a program laid over its graphics is the terminal's own
// characters where it stands, the dots behind it blanked to its background;
// a word that would run into the one before it on its line follows it.
TEST(TerminalPicture, WordsOverTheGraphicsAreCharactersOnTheirBackground) {
    Machine& m = freshMachine();
    m.setMode(VideoMode::Mode13h);
    std::fill_n(m.displayMemory().begin(), 64000, 1);
    m.displayMemory()[45 + 320 * 56] = 4;  // the program's own letters, as dots
    m.setScreenLabels({{40, 50, 20, 7, "p = 6", 15}, {44, 50, 4, 7, "E", 14}});
    // 80x30: a column is 4 pixels, a row 200/30 of them.
    const Drawn d = draw(m, 80, 30);
    std::string row;
    for (int c = 10; c < 17; ++c) row += char(d.at(c, 7).ch);
    EXPECT_EQ(row, "p = 6E ");
    EXPECT_EQ(d.at(10, 7), (TermCell{U'p', white, blue}));
    EXPECT_EQ(d.at(15, 7), (TermCell{U'E', 0xFFFF55, blue}));
    EXPECT_EQ(d.at(11, 8), solidCell(blue)) << "a letter's dots below the row of its word";
    // A mode switch takes them away.
    m.setMode(VideoMode::Mode13h);
    EXPECT_TRUE(m.screenLabels().empty());
}

// With the colour registers as the terminal's palette entries, each dot
// names its pixel's index: through the registers (as the terminal shows
// them) the same colours as the 24-bit picture where a dot is one pixel;
// scaled down, one of the pixels it covers rather than their average. The
// mouse pointer keeps its own 24-bit colours, and the other modes are as
// before.
TEST(TerminalPicture, PaletteEntriesShowTheColoursOfThe24BitPicture) {
    using terminal::indexed;
    using terminal::indexedFlag;
    Machine& m = freshMachine();
    m.setMode(VideoMode::Mode13h);
    for (int i = 0; i < 64000; ++i) m.displayMemory()[std::size_t(i)] = std::uint8_t(i * 7 + i / 320);
    m.registers().at(3) = Rgb6{1, 2, 3};
    auto drawn = [&](int cols, int rows, bool entries) {
        Drawn d;
        d.layout = layoutFor(m.mode(), cols, rows);
        Picture().draw(m, d.layout, d.cells, d.cursor, entries);
        return d;
    };
    auto through = [&](std::uint32_t c) { return c & indexedFlag ? rgb888(m.registers()[int(c & 0xFF)]) : c; };
    const Drawn rgb = drawn(320, 120, false), entries = drawn(320, 120, true);
    for (std::size_t i = 0; i < rgb.cells.size(); ++i) {
        ASSERT_EQ(through(entries.cells[i].fg), rgb.cells[i].fg) << i;
        ASSERT_EQ(through(entries.cells[i].bg), rgb.cells[i].bg) << i;
    }
    EXPECT_EQ(entries.at(0, 0).bg, indexed(m.displayMemory()[0]));

    const Drawn small = drawn(100, 40, true);
    const TermCell corner = small.at(0, 1);  // the first row of dots: rows 0..2 of the mode
    EXPECT_EQ(corner.fg, indexed(m.displayMemory()[0]));

    m.mouse().show();
    m.mouse().setPosition(0, 0);
    EXPECT_EQ(drawn(320, 120, true).at(0, 0).fg, 0x000000u) << "the pointer's outline";

    m.setMode(VideoMode::Vga640x480);
    m.vga640()[0] = 4;
    const Drawn vga = drawn(320, 120, true);
    EXPECT_EQ(vga.at(0, 0).fg & indexedFlag, 0u) << "the 16-colour mode stays 24-bit";
}

TEST(TerminalPicture, AThinLineFadesRatherThanVanishesWhenScaledDown) {
    Machine& m = freshMachine();
    m.setMode(VideoMode::Vga640x480);
    for (int y = 0; y < 480; ++y) m.vga640()[std::size_t(y) * 640 + 321] = 15;
    const Drawn d = draw(m, 100, 40);
    int lit = 0;
    for (int c = 0; c < 100; ++c) lit += d.at(c, 20) != solidCell(black);
    EXPECT_EQ(lit, 1);
}

TEST(TerminalPicture, ThePictureIsDrawnAgainOnlyWhenWhatItShowsChanged) {
    Machine& m = freshMachine();
    m.setMode(VideoMode::Mode13h);
    ScreenChanges state;
    EXPECT_TRUE(state.changed(m)) << "the first look";
    EXPECT_FALSE(state.changed(m));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a pixel", [&] { m.displayMemory()[12345] = 9; }},
        {"a colour register", [&] { m.registers().at(200) = Rgb6{1, 2, 3}; }},
        {"the pointer shown", [&] { m.mouse().show(); }},
        {"the pointer moved", [&] { m.mouse().setPosition(10, 10); }},
        {"the mode", [&] { m.setMode(VideoMode::Vga640x480); }},
        {"a 640x480 pixel", [&] { m.vga640()[640 * 479 + 639] = 3; }},
        {"text mode", [&] { m.setMode(VideoMode::Text80x25); }},
        {"a character", [&] { m.consoleWrite("x"); }},
        {"the cursor alone", [&] { m.consoleWrite("\b"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(state.changed(m)) << what;
        EXPECT_FALSE(state.changed(m)) << what << ", looked at again";
    }
    state.forget();
    EXPECT_TRUE(state.changed(m)) << "after a resize";
}

}  // namespace
}  // namespace velmora::testing
