/*
 * Models a text display as a grid of cells with a cursor that wraps at the right edge and scrolls
 * at the bottom.
 */
#include "velmora/pc/text_screen.hpp"

namespace velmora {

void TextScreen::clear() {
    cells_.fill(Cell{});
    row_ = col_ = 0;
}

void TextScreen::scroll() {
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c) cells_[(r - 1) * cols + c] = cells_[r * cols + c];
    for (int c = 0; c < cols; ++c) cells_[(rows - 1) * cols + c] = Cell{};
}

void TextScreen::newline() {
    col_ = 0;
    if (++row_ == rows) {
        scroll();
        row_ = rows - 1;
    }
}

void TextScreen::put(std::uint8_t c) {
    switch (c) {
    case '\n': newline(); return;
    case '\r': col_ = 0; return;
    case '\a': return;
    case '\b': if (col_ > 0) --col_; return;
    case '\t':
        // Writes at least one space: from column 8 a tab runs to 16. A wrap to column 0 also ends
        // it.
        do put(' '); while (col_ % 8 != 0);
        return;
    default: break;
    }
    cells_[row_ * cols + col_] = Cell{c, 0x07};
    // Wrapping at once keeps col_ below cols, so the next write stays inside its row.
    if (++col_ == cols) newline();
}

std::string TextScreen::rowText(int row) const {
    std::string s;
    for (int c = 0; c < cols; ++c) s += char(cell(row, c).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace velmora
