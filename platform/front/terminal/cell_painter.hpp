// Brings the terminal's screen from what it shows to a new grid of cells,
// writing only the cells that changed: it keeps the cells last sent, where
// the terminal's cursor is and which colours are set, so that each update is
// cursor moves, the fewest colour changes and the changed characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::terminal {

inline constexpr char32_t upperHalf = U'\u2580', lowerHalf = U'\u2584';

// One character cell in 24-bit colour (0xRRGGBB), or in one of the
// terminal's palette entries (indexed(i)). A blank (' ') shows only its
// background, so blanks keep fg == bg and compare equal by colour alone.
inline constexpr std::uint32_t indexedFlag = 0x01000000;
inline constexpr std::uint32_t indexed(std::uint8_t entry) { return indexedFlag | entry; }
struct TermCell {
    char32_t ch = U' ';
    std::uint32_t fg = 0, bg = 0;
    bool operator==(const TermCell&) const = default;
};

inline TermCell solidCell(std::uint32_t colour) { return {U' ', colour, colour}; }
// Two pixels, one over the other: "▀" in the upper's colour on the lower's.
inline TermCell halfBlocks(std::uint32_t upper, std::uint32_t lower) {
    return upper == lower ? solidCell(upper) : TermCell{upperHalf, upper, lower};
}

struct CursorPlace {
    bool visible = false;
    int row = 0, col = 0;
};

class CellPainter {
public:
    // The terminal is cols x rows and shows nothing we know of: the next
    // paint clears it and draws every cell.
    void reset(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Appends to `out` what brings the screen to `next` (cols x rows cells,
    // row by row) with the cursor at `cursor`; nothing when nothing changed.
    void paint(const std::vector<TermCell>& next, CursorPlace cursor, std::string& out);

private:
    void moveTo(int row, int col, std::string& out);
    void draw(const TermCell& cell, std::string& out);
    void setColours(std::uint32_t fg, std::uint32_t bg, std::string& out);

    static constexpr std::uint32_t unknown = 0xFFFFFFFF;  // no colour is this
    int cols_ = 0, rows_ = 0;
    std::vector<TermCell> shown_;
    bool cleared_ = false;           // false: the next paint starts by clearing
    int row_ = -1, col_ = -1;        // the terminal's cursor; -1: not known
    std::uint32_t fg_ = unknown, bg_ = unknown;
    bool cursorShown_ = false;
};

}  // namespace velmora::terminal
