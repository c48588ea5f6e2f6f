#include "cell_painter.hpp"

#include <algorithm>

#include "velmora/fonts/utf8.hpp"

namespace velmora::terminal {

namespace {

void appendNumber(std::string& out, unsigned n) {
    char digits[10];
    int i = 10;
    do digits[--i] = char('0' + n % 10);
    while (n /= 10);
    out.append(digits + i, std::size_t(10 - i));
}

// Every byte value in decimal, worked out once: a full-screen update
// appends some ten thousand of them.
struct DecimalBytes {
    char text[256][3];
    std::uint8_t length[256];
    DecimalBytes() {
        for (unsigned v = 0; v < 256; ++v) {
            const unsigned n = v >= 100 ? 3 : v >= 10 ? 2 : 1;
            length[v] = std::uint8_t(n);
            for (unsigned i = 0, p = v; i < n; ++i, p /= 10) text[v][n - 1 - i] = char('0' + p % 10);
        }
    }
};
const DecimalBytes decimal;

// "r;g;b" of 0xRRGGBB at `to`; returns the end.
char* putRgb(char* to, std::uint32_t c) {
    for (int shift : {16, 8, 0}) {
        const unsigned v = c >> shift & 0xFF;
        for (unsigned i = 0; i < decimal.length[v]; ++i) *to++ = decimal.text[v][i];
        *to++ = ';';
    }
    return to - 1;
}

using fonts::appendUtf8;

}  // namespace

void CellPainter::reset(int cols, int rows) {
    cols_ = std::max(cols, 0);
    rows_ = std::max(rows, 0);
    // A character no cell holds: every cell differs from what is "shown".
    shown_.assign(std::size_t(cols_) * rows_, TermCell{char32_t(0xFFFFFFFF), unknown, unknown});
    cleared_ = false;
    row_ = col_ = -1;
    fg_ = bg_ = unknown;
}

void CellPainter::paint(const std::vector<TermCell>& next, CursorPlace cursor, std::string& out) {
    bool started = false;
    auto start = [&] {
        started = true;
        // Synchronized output: terminals that know it show the update whole.
        out += "\x1b[?2026h";
        if (cursorShown_) {
            out += "\x1b[?25l";  // a cursor running over the cells as they are drawn flickers
            cursorShown_ = false;
        }
        if (!cleared_) {
            // After a resize the terminal may have reflowed whatever it held.
            out += "\x1b[0m\x1b[2J";
            cleared_ = true;
            fg_ = bg_ = unknown;
        }
    };
    const std::size_t cells = std::min(next.size(), shown_.size());
    for (std::size_t i = 0; i < cells; ++i) {
        if (next[i] == shown_[i]) continue;
        if (!started) start();
        const int r = int(i / cols_), c = int(i % cols_);
        moveTo(r, c, out);
        draw(next[i], out);
        shown_[i] = next[i];
        // Past the last column, where the cursor stands depends on the terminal.
        col_ = c + 1 < cols_ ? c + 1 : -1;
    }
    if (cursor.visible && cursor.row >= 0 && cursor.row < rows_ && cursor.col >= 0 && cursor.col < cols_) {
        moveTo(cursor.row, cursor.col, out);
        if (!cursorShown_) {
            out += "\x1b[?25h";
            cursorShown_ = true;
        }
    } else if (cursorShown_) {
        out += "\x1b[?25l";
        cursorShown_ = false;
    }
    if (started) out += "\x1b[?2026l";
}

void CellPainter::moveTo(int row, int col, std::string& out) {
    if (row == row_ && col == col_) return;
    out += "\x1b[";
    if (row == row_ && col_ >= 0 && col > col_) {
        // Forward on the same row is shorter than a full address.
        if (col - col_ > 1) appendNumber(out, unsigned(col - col_));
        out += 'C';
    } else {
        if (row || col) appendNumber(out, unsigned(row + 1));
        if (col) {
            out += ';';
            appendNumber(out, unsigned(col + 1));
        }
        out += 'H';
    }
    row_ = row, col_ = col;
}

void CellPainter::draw(const TermCell& cell, std::string& out) {
    if (cell.ch == U' ') {
        setColours(fg_, cell.bg, out);  // a blank does not care for its foreground
        out += ' ';
    } else if (cell.ch == upperHalf) {
        // "▀" in a on b is "▄" in b on a: use whichever keeps more of the
        // colours already set.
        const std::uint32_t a = cell.fg, b = cell.bg;
        if (fg_ != a && bg_ != b && (fg_ == b || bg_ == a)) {
            setColours(b, a, out);
            appendUtf8(out, lowerHalf);
        } else {
            setColours(a, b, out);
            appendUtf8(out, upperHalf);
        }
    } else {
        setColours(cell.fg, cell.bg, out);
        appendUtf8(out, cell.ch);
    }
}

void CellPainter::setColours(std::uint32_t fg, std::uint32_t bg, std::string& out) {
    const bool f = fg != fg_, b = bg != bg_;
    if (!f && !b) return;
    // Put together whole, then appended once: this runs for most cells of a
    // frame where the colours move.
    char buf[40];
    char* p = buf;
    *p++ = '\x1b', *p++ = '[';
    // "38;2;r;g;b" for 24-bit colour, "38;5;i" for a palette entry (48 the background).
    auto put = [&](char which, std::uint32_t c) {
        *p++ = which;
        for (char ch : {'8', ';', c & indexedFlag ? '5' : '2', ';'}) *p++ = ch;
        if (c & indexedFlag) {
            const unsigned v = c & 0xFF;
            for (unsigned i = 0; i < decimal.length[v]; ++i) *p++ = decimal.text[v][i];
        } else {
            p = putRgb(p, c);
        }
    };
    if (f) put('3', fg);
    if (f && b) *p++ = ';';
    if (b) put('4', bg);
    *p++ = 'm';
    out.append(buf, std::size_t(p - buf));
    fg_ = fg, bg_ = bg;
}

}  // namespace velmora::terminal
