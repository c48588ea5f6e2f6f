// The teaching aids' overlay in terminal cells: the status line in reverse
// video over the bottom row, its detail lines just above it, and the help
// panel in the middle. In a letterboxed picture the bottom row is border;
// otherwise the lines cover the picture while they stand (the next frame
// without them draws those rows again).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cell_painter.hpp"
#include "velmora/fonts/utf8.hpp"
#include "velmora/pc/terminal_text.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora::terminal {

// One line of UTF-8 text in `row` from column `left`, at most `width` cells.
inline void drawLine(std::vector<TermCell>& cells, int cols, int row, int left, int width, std::string_view text,
                     std::uint32_t ink, std::uint32_t paper) {
    // Folder names and messages come from outside: no control byte of theirs
    // may reach the terminal as one.
    const std::string shown = safeForTerminal(text);
    const std::string_view utf8 = shown;
    TermCell* at = &cells[std::size_t(row) * cols];
    for (int c = left; c < left + width && c < cols; ++c) at[c] = solidCell(paper);
    int c = left;
    for (std::size_t i = 0; i < utf8.size() && c < left + width && c < cols;) {
        // Well-formed throughout: safeForTerminal made it so.
        const fonts::Utf8Char u = fonts::firstCharacter(utf8.substr(i));
        const char32_t ch = u.code;
        i += u.length;
        if (ch != U' ') at[c] = {ch, ink, paper};
        ++c;
    }
}

inline void drawStatusLine(std::vector<TermCell>& cells, int cols, int rows, std::string_view utf8,
                           CursorPlace& cursor) {
    if (utf8.empty() || cols <= 0 || rows <= 0) return;
    drawLine(cells, cols, rows - 1, 0, cols, utf8, 0x000000, 0xAAAAAA);
    if (cursor.row == rows - 1) cursor.visible = false;  // a cursor in the status line points at nothing
}

inline void drawOverlay(std::vector<TermCell>& cells, int cols, int rows, const Overlay& o, std::string_view status,
                        CursorPlace& cursor) {
    if (cols <= 0 || rows <= 0) return;
    drawStatusLine(cells, cols, rows, status, cursor);
    // The inspector and the details stand just above the status line, the last one lowest.
    std::vector<std::string> lines = o.inspector;
    lines.insert(lines.end(), o.details.begin(), o.details.end());
    const int base = rows - 1 - int(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (base + int(i) >= 0) drawLine(cells, cols, base + int(i), 0, cols, lines[i], 0xFFFFFF, 0x000080);
    if (o.help.empty()) return;
    int width = 0;
    for (const std::string& line : o.help) width = std::max(width, int(line.size()) + 2);
    width = std::min(width, cols);
    const int height = std::min(int(o.help.size()) + 2, rows);
    const int left = (cols - width) / 2, top = (rows - height) / 2;
    for (int r = 0; r < height; ++r) {
        const int line = r - 1;
        const bool text = line >= 0 && line < int(o.help.size());
        drawLine(cells, cols, top + r, left, width, text ? " " + o.help[std::size_t(line)] : "", 0xFFFFFF, 0x000080);
    }
    cursor.visible = false;
}

}  // namespace velmora::terminal
