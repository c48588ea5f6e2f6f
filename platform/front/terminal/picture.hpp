// Where the machine's screen lies in the terminal, and the cells that show
// it: the 80x25 text screen as characters, centred; the graphics modes as
// half-block pixels ("dots", half a cell each, about square), 4:3 and as
// large as the terminal allows, centred; a terminal too small for the text
// screen says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_painter.hpp"
#include "velmora/present/screen_picture.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora::terminal {

inline constexpr const char* tooSmallMessage = "Make the terminal at least 80x25";

struct Layout {
    enum Kind { Text, Pixels, TooSmall };
    Kind kind = TooSmall;
    int cols = 0, rows = 0;    // the terminal
    int left = 0, top = 0;     // Text: the cell of the screen's corner; Pixels: its first dot
    int width = 0, height = 0; // Pixels: the picture's size in dots
    int modeW = 0, modeH = 0;  // Pixels: the mode's pixels
};

Layout layoutFor(VideoMode mode, int cols, int rows);

// The mouse driver's pixel under a cell (the top left of what the cell
// shows; clamped to the screen). Text mode counts 640x200, 8x8 a cell.
void pixelUnder(const Layout& layout, int col, int row, int& x, int& y);

class Picture {
public:
    // The cells (layout.cols x layout.rows, row by row) and the cursor that
    // show the machine's screen now. With `paletteEntries`, the 320x200
    // mode's dots name the terminal's palette entries (its colour registers
    // set there): each dot then shows one pixel of those it covers, as
    // indices cannot be averaged, and the mouse pointer's dots stay 24-bit.
    // The words a program lays over its graphics (Machine::screenLabels) are
    // the terminal's own characters where they stand, on their background.
    void draw(const Machine& m, const Layout& layout, std::vector<TermCell>& cells, CursorPlace& cursor,
              bool paletteEntries = false);

private:
    void drawLabels(const Machine& m, const Layout& layout, std::vector<TermCell>& cells, bool paletteEntries);
    void drawText(const Machine& m, const Layout& layout, std::vector<TermCell>& cells, CursorPlace& cursor);
    void drawPixels(const Machine& m, const Layout& layout, std::vector<TermCell>& cells, bool paletteEntries);
    void spans(const Layout& layout);

    RgbFrame frame_;
    std::vector<std::uint32_t> dots_;  // one row of dots
    // The mode pixels each dot column and row averages: [start, end).
    std::vector<int> colStart_, rowStart_;
    Layout spansFor_;
};

}  // namespace velmora::terminal
