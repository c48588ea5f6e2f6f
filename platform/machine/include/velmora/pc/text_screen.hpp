// The 80x25 text screen of mode 3 and the console's rules for writing to it:
// a newline goes to column 0 of the next row, column 79 wraps, a tab moves to
// the next multiple of 8, writing past row 24 scrolls up one row.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;  // light grey on black
    bool operator==(const Cell&) const = default;
};

class TextScreen {
public:
    static constexpr int cols = 80, rows = 25;

    void clear();
    void put(std::uint8_t c);
    void write(const std::string& s) { for (char c : s) put(std::uint8_t(c)); }

    const Cell& cell(int row, int col) const { return cells_[row * cols + col]; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    // Row as CP437 bytes, trailing blanks removed.
    std::string rowText(int row) const;

private:
    void newline();
    void scroll();

    std::array<Cell, cols * rows> cells_{};
    int row_ = 0, col_ = 0;
};

}  // namespace velmora
