#include "picture.hpp"

#include <algorithm>
#include <climits>

#include "velmora/fonts/cp437.hpp"

namespace velmora::terminal {

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

constexpr std::uint32_t black = 0x000000;

}  // namespace

Layout layoutFor(VideoMode mode, int cols, int rows) {
    Layout l;
    l.cols = std::max(cols, 0), l.rows = std::max(rows, 0);
    if (mode == VideoMode::Text80x25) {
        // Characters cannot be scaled: the text screen fits or it does not.
        if (l.cols < TextScreen::cols || l.rows < TextScreen::rows) return l;
        l.kind = Layout::Text;
        l.left = (l.cols - TextScreen::cols) / 2;
        l.top = (l.rows - TextScreen::rows) / 2;
        return l;
    }
    if (l.cols < 1 || l.rows < 1) return l;
    l.kind = Layout::Pixels;
    l.modeW = modeSize(mode).width;
    l.modeH = modeSize(mode).height;
    // Both modes fill a 4:3 monitor; a dot is square, so 4:3 in dots.
    l.width = std::max(1, std::min(l.cols, l.rows * 2 * 4 / 3));
    l.height = std::clamp((l.width * 3 + 2) / 4, 1, l.rows * 2);
    l.left = (l.cols - l.width) / 2;
    l.top = (l.rows * 2 - l.height) / 2;
    return l;
}

void pixelUnder(const Layout& l, int col, int row, int& x, int& y) {
    switch (l.kind) {
    case Layout::Text:
        x = clamp((col - l.left) * 8, 0, 639);
        y = clamp((row - l.top) * 8, 0, 199);
        break;
    case Layout::Pixels:
        x = clamp(col - l.left, 0, l.width - 1) * l.modeW / l.width;
        y = clamp(row * 2 - l.top, 0, l.height - 1) * l.modeH / l.height;
        break;
    case Layout::TooSmall:
        x = l.cols > 0 ? clamp(col, 0, l.cols - 1) * 640 / l.cols : 0;
        y = l.rows > 0 ? clamp(row, 0, l.rows - 1) * 200 / l.rows : 0;
        break;
    }
}

void Picture::draw(const Machine& m, const Layout& l, std::vector<TermCell>& cells, CursorPlace& cursor,
                   bool paletteEntries) {
    cells.assign(std::size_t(l.cols) * l.rows, solidCell(black));
    cursor = {};
    switch (l.kind) {
    case Layout::Text: drawText(m, l, cells, cursor); break;
    case Layout::Pixels:
        drawPixels(m, l, cells, paletteEntries && m.mode() == VideoMode::Mode13h);
        drawLabels(m, l, cells, paletteEntries && m.mode() == VideoMode::Mode13h);
        break;
    case Layout::TooSmall: {
        const std::string text = tooSmallMessage;
        const int n = std::min(int(text.size()), l.cols);
        const int left = (l.cols - n) / 2, row = l.rows / 2;
        for (int i = 0; i < n && row < l.rows; ++i)
            cells[std::size_t(row) * l.cols + left + i] = {char32_t(text[i]), 0xAAAAAA, black};
        break;
    }
    }
}

void Picture::drawText(const Machine& m, const Layout& l, std::vector<TermCell>& cells, CursorPlace& cursor) {
    static const auto palette = [] {
        std::array<std::uint32_t, 16> p{};
        auto six = defaultTextPalette();
        for (int i = 0; i < 16; ++i) p[i] = rgb888(six[i]);
        return p;
    }();
    const TextScreen& t = m.text();
    // The mouse driver's text pointer inverts the colours of the cell under it.
    const MouseDriver& mouse = m.mouse();
    const int pointerRow = mouse.visible() ? mouse.y() / 8 : -1, pointerCol = mouse.x() / 8;
    for (int r = 0; r < TextScreen::rows; ++r)
        for (int c = 0; c < TextScreen::cols; ++c) {
            const Cell& cell = t.cell(r, c);
            std::uint8_t attr = cell.attr;
            if (r == pointerRow && c == pointerCol) attr ^= 0x77;
            const std::uint32_t fg = palette[attr & 15], bg = palette[attr >> 4 & 7];  // bit 7 blinks; not shown
            const char32_t ch = fonts::cp437Unicode[cell.ch];
            cells[std::size_t(l.top + r) * l.cols + l.left + c] = ch == U' ' ? solidCell(bg) : TermCell{ch, fg, bg};
        }
    cursor = {true, l.top + t.cursorRow(), l.left + t.cursorCol()};
}

void Picture::spans(const Layout& l) {
    if (spansFor_.width == l.width && spansFor_.height == l.height && spansFor_.modeW == l.modeW &&
        spansFor_.modeH == l.modeH && !colStart_.empty())
        return;
    spansFor_ = l;
    colStart_.resize(l.width + 1);
    rowStart_.resize(l.height + 1);
    for (int x = 0; x <= l.width; ++x) colStart_[x] = x * l.modeW / l.width;
    for (int y = 0; y <= l.height; ++y) rowStart_[y] = y * l.modeH / l.height;
}

void Picture::drawPixels(const Machine& m, const Layout& l, std::vector<TermCell>& cells, bool paletteEntries) {
    if (paletteEntries) {
        // The colour indices, and the pointer over them in its own colours.
        const std::uint8_t* memory = m.displayMemory().data();
        frame_.width = 320, frame_.height = 200;
        frame_.pixels.resize(64000);
        for (std::size_t i = 0; i < 64000; ++i) frame_.pixels[i] = indexed(memory[i]);
        const MouseDriver& mouse = m.mouse();
        if (mouse.visible()) drawPointer(frame_, mouse.x(), mouse.y());
    } else {
        composeFrame(m, frame_);  // the mode's colours, with the mouse pointer
    }
    spans(l);
    // A dot shows the average of the pixels it covers when the picture is
    // smaller than the mode (so thin lines fade rather than vanish), and the
    // one pixel under it when larger.
    auto dotRow = [&](int y, std::uint32_t* out) {
        const int y0 = rowStart_[y], y1 = std::max(y0 + 1, rowStart_[y + 1]);
        for (int x = 0; x < l.width; ++x) {
            const int x0 = colStart_[x], x1 = std::max(x0 + 1, colStart_[x + 1]);
            const std::uint32_t* p = &frame_.pixels[std::size_t(y0) * frame_.width + x0];
            if ((x1 - x0 == 1 && y1 - y0 == 1) || paletteEntries) {
                out[x] = *p;
                continue;
            }
            std::uint32_t r = 0, g = 0, b = 0;
            for (int yy = y0; yy < y1; ++yy, p += frame_.width)
                for (int xx = 0; xx < x1 - x0; ++xx) {
                    r += p[xx] >> 16 & 0xFF, g += p[xx] >> 8 & 0xFF, b += p[xx] & 0xFF;
                }
            const std::uint32_t n = std::uint32_t((x1 - x0) * (y1 - y0));
            out[x] = (r / n) << 16 | (g / n) << 8 | b / n;
        }
    };
    dots_.resize(std::size_t(l.width) * 2);
    std::uint32_t* upper = dots_.data();
    std::uint32_t* lower = upper + l.width;
    for (int row = 0; row < l.rows; ++row) {
        const int yu = row * 2 - l.top, yl = yu + 1;
        const bool hasUpper = yu >= 0 && yu < l.height, hasLower = yl >= 0 && yl < l.height;
        if (!hasUpper && !hasLower) continue;
        if (hasUpper) dotRow(yu, upper);
        else std::fill(upper, upper + l.width, black);
        if (hasLower) dotRow(yl, lower);
        else std::fill(lower, lower + l.width, black);
        TermCell* out = &cells[std::size_t(row) * l.cols + l.left];
        for (int x = 0; x < l.width; ++x) out[x] = halfBlocks(upper[x], lower[x]);
    }
}

// Small print in dots is a smudge: where the program has put words, its
// pixels give way to the words themselves, a character a cell from the
// cell of their first pixel, on the colour of their top left pixel.
void Picture::drawLabels(const Machine& m, const Layout& l, std::vector<TermCell>& cells, bool paletteEntries) {
    const auto& labels = m.screenLabels();
    if (labels.empty() || m.mode() != VideoMode::Mode13h) return;
    const std::uint8_t* memory = m.displayMemory().data();
    const auto colourOf = [&](std::uint8_t index) {
        return paletteEntries ? indexed(index) : rgb888(m.registers()[index]);
    };
    const auto colAt = [&](int x) { return l.left + clamp(x, 0, l.modeW) * l.width / l.modeW; };
    const auto rowAt = [&](int y) { return (l.top + clamp(y, 0, l.modeH) * l.height / l.modeH) / 2; };
    const auto background = [&](const ScreenLabel& label) {
        const int x = clamp(label.x, 0, l.modeW - 1), y = clamp(label.y, 0, l.modeH - 1);
        return colourOf(memory[std::size_t(y) * 320 + x]);
    };
    // First the dots behind all of them, so that no word is half covered by another's.
    for (const ScreenLabel& label : labels) {
        const TermCell blank = solidCell(background(label));
        const int c0 = colAt(label.x), c1 = std::max(c0, colAt(label.x + label.w - 1)) + 1;
        const int r0 = rowAt(label.y), r1 = std::max(r0, rowAt(label.y + label.h - 1)) + 1;
        for (int r = r0; r < r1 && r < l.rows; ++r)
            for (int c = c0; c < c1 && c < l.cols; ++c) cells[std::size_t(r) * l.cols + c] = blank;
    }
    // A character is wider than the program's letters may be: words on one
    // line of the program's each begin where the one before them ended, at
    // the soonest. A line that falls on the row of another covers it.
    int lineY = INT_MIN, lineRow = -1, lineEnd = 0;
    for (const ScreenLabel& label : labels) {
        const std::uint32_t bg = background(label), fg = colourOf(label.colour);
        const int row = rowAt(label.y + label.h / 2);
        if (row >= l.rows) continue;
        int col = colAt(label.x);
        if (label.y == lineY && row == lineRow) col = std::max(col, lineEnd);
        lineY = label.y, lineRow = row;
        for (unsigned char ch : label.text) {
            if (col >= l.cols) break;
            // ASCII only: what the program's own font draws.
            const char32_t c = ch >= 32 && ch < 127 ? char32_t(ch) : U'?';
            cells[std::size_t(row) * l.cols + col++] = c == U' ' ? solidCell(bg) : TermCell{c, fg, bg};
        }
        lineEnd = col;
    }
}

}  // namespace velmora::terminal
