/*
 * Paints the playground's whole 320x200 picture into a byte buffer and words the caption for a
 * paused machine. drawView starts from a blank panel every time, settles one GridView and hands it
 * to both the grid and the thumbnail, so the frame in the small picture matches the cells in the
 * large one. The right-hand panel is laid out from the top by a running y, and the step table
 * takes the height that is left. Everything shown follows from the ViewState and its first
 * inEffect rows, so stepping back needs no more than a smaller count and a redraw.
 */
#include "playground/view.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/device/palette.hpp"

namespace velmora::playground {

namespace {

// The vertical limits interlock: a table row may start at 179 at the latest and ends before the
// state line at 186, and the footer at 193 fills the last seven rows of the 200. A table row is 30
// characters of 4 pixels, so from 195 it ends at 315.
constexpr int panelLeft = 195, tableBottom = 179, footerTop = 193;

struct Box {
    int x0, y0, x1, y1;  // inclusive
};

// The smallest box holding the figure, both edges included. A negative radius gives the same box
// as a positive one, and a ramp line is widened by its band of 3 on every side.
Box figureBox(const Figure& f) {
    if (f.routine->shape == Shape::Circle) {
        const int r = std::abs(int(f.r));
        return {f.xa - r, f.ya - r, f.xa + r, f.ya + r};
    }
    const int band = f.routine->ramp ? 3 : 0;
    return {std::min<int>(f.xa, f.xb) - band, std::min<int>(f.ya, f.yb) - band, std::max<int>(f.xa, f.xb) + band,
            std::max<int>(f.ya, f.yb) + band};
}

// Appended in place: GCC 12's -Wrestrict misfires on "(" + a temporary.
std::string pointText(int x, int y) {
    std::string s = "(";
    s += std::to_string(x);
    s += ',';
    s += std::to_string(y);
    s += ')';
    return s;
}

// A missing value prints as nothing, not as 0, which would read as a real decision value.
std::string optionalText(const std::optional<int>& v) { return v ? std::to_string(*v) : ""; }

// Text already longer than n is left whole, so a very wide number pushes the later columns right
// instead of losing digits.
std::string padLeft(std::string s, std::size_t n) { return s.size() >= n ? s : std::string(n - s.size(), ' ') + s; }
std::string padRight(std::string s, std::size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

void drawGrid(const Canvas& c, const ViewState& st, const GridView& g) {
    const Figure& f = *st.figure;
    const auto& rows = *st.rows;
    // The panel colour laid here shows through the gaps between cells and so makes the grid lines.
    c.fill(GridView::left, GridView::top, GridView::size, GridView::size, Panel);
    // What each cell holds: the newest row in effect at that point.
    std::vector<int> cell(std::size_t(g.cells * g.cells), -1);
    // Rows run from oldest to newest, so a later write to the same point replaces the earlier
    // index, as it does on the screen. Points outside the grid are skipped.
    for (std::size_t i = 0; i < st.inEffect; ++i) {
        const int cx = rows[i].x - g.x0, cy = rows[i].y - g.y0;
        if (cx >= 0 && cx < g.cells && cy >= 0 && cy < g.cells) cell[std::size_t(cy * g.cells + cx)] = int(i);
    }
    // From zoom 4 up, one pixel of each cell stays unpainted as its line: at zoom 8 a cell shows 7
    // x 7.
    const int line = g.zoom >= 4 ? 1 : 0;
    for (int cy = 0; cy < g.cells; ++cy)
        for (int cx = 0; cx < g.cells; ++cx) {
            const int px = GridView::left + cx * g.zoom, py = GridView::top + cy * g.zoom;
            const int x = g.x0 + cx, y = g.y0 + cy;
            const bool onScreen = x >= 0 && x < 320 && y >= 0 && y < 200;
            const int i = cell[std::size_t(cy * g.cells + cx)];
            std::uint8_t colour = onScreen ? 0 : OffScreen;
            // A written cell shows its colour even beyond the screen's edge, where the point was
            // computed though the byte went elsewhere.
            if (i >= 0) colour = rows[std::size_t(i)].index;
            c.fill(px, py, g.zoom - line, g.zoom - line, colour);
            // The mark needs a painted cell at least four pixels wide, or it would hide most of
            // the colour.
            if (i >= 0 && rows[std::size_t(i)].wrapped() && g.zoom >= 5) {
                // Written elsewhere: the kit's offset wrapped around the window.
                c.fill(px + g.zoom / 2 - 1, py + g.zoom / 2 - 1, 2, 2, Warning);
            }
        }
    // The newest pixel, framed.
    if (st.inEffect > 0) {
        const StepRow& r = rows[st.inEffect - 1];
        const int cx = r.x - g.x0, cy = r.y - g.y0;
        // A grid held during a mouse press need not contain the newest pixel, so the frame may be
        // left out.
        if (cx >= 0 && cx < g.cells && cy >= 0 && cy < g.cells) {
            const int px = GridView::left + cx * g.zoom, py = GridView::top + cy * g.zoom, s = g.zoom - line;
            for (int k = 0; k < s; ++k) {
                c.put(px + k, py, Current);
                c.put(px + k, py + s - 1, Current);
                c.put(px, py + k, Current);
                c.put(px + s - 1, py + k, Current);
            }
        }
    }
    // The ends a student can drag: corner ticks.
    auto handle = [&](int x, int y) {
        const int cx = x - g.x0, cy = y - g.y0;
        if (cx < 0 || cx >= g.cells || cy < 0 || cy >= g.cells) return;
        // The ticks begin one pixel outside the painted cell and span zoom + line, so they sit in
        // the gaps around it and leave its colour and the Current frame visible.
        const int px = GridView::left + cx * g.zoom - 1, py = GridView::top + cy * g.zoom - 1, s = g.zoom + line;
        // Tick length grows with the cell, from 2 pixels at zoom 4 to 5 at zoom 16.
        const int t = std::max(2, g.zoom / 3);
        for (int k = 0; k < t; ++k) {
            c.put(px + k, py, Handle), c.put(px, py + k, Handle);
            c.put(px + s - 1 - k, py, Handle), c.put(px + s - 1, py + k, Handle);
            c.put(px + k, py + s - 1, Handle), c.put(px, py + s - 1 - k, Handle);
            c.put(px + s - 1 - k, py + s - 1, Handle), c.put(px + s - 1, py + s - 1 - k, Handle);
        }
    };
    // For a circle these are the centre and a point that sets the radius.
    handle(f.xa, f.ya);
    handle(f.xb, f.yb);
    if (st.firstEnd) handle(st.firstEnd->first, st.firstEnd->second);
    // The grid's corner points, so that a cell can be named.
    c.text(GridView::left + 1, GridView::top + GridView::size - 7,
           pointText(g.x0, g.y0) + " to " + pointText(g.x0 + g.cells - 1, g.y0 + g.cells - 1), Faint);
}

void drawThumbnail(const Canvas& c, const ViewState& st, const GridView& g) {
    // The screen as the kit left it: each write in effect at its offset.
    static std::array<std::uint8_t, 65536> screen;
    // The array is static and still holds the last call's picture, so it has to be emptied first.
    // Its 65536 entries cover every 16-bit offset, including those past the visible 64000.
    screen.fill(0);
    for (std::size_t i = 0; i < st.inEffect; ++i) screen[std::size_t((*st.rows)[i].offset)] = (*st.rows)[i].index;
    const int L = Thumbnail::left, T = Thumbnail::top, W = Thumbnail::width, H = Thumbnail::height;
    c.fill(L - 1, T - 1, W + 2, H + 2, Faint);
    for (int ty = 0; ty < H; ++ty)
        for (int tx = 0; tx < W; ++tx) {
            // One thumbnail pixel stands for a 3 x 3 block and takes the last nonzero colour in
            // it, so a line one pixel wide does not vanish. The bounds test covers a block that
            // sticks out over the screen's edge.
            std::uint8_t v = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const int x = tx * 3 + i, y = ty * 3 + j;
                    if (x < 320 && y < 200 && screen[std::size_t(x + 320 * y)]) v = screen[std::size_t(x + 320 * y)];
                }
            c.put(L + tx, T + ty, v);
        }
    // Where the grid is.
    const int x0 = std::clamp(g.x0, 0, 319) / 3, y0 = std::clamp(g.y0, 0, 199) / 3;
    const int x1 = std::clamp(g.x0 + g.cells - 1, 0, 319) / 3, y1 = std::clamp(g.y0 + g.cells - 1, 0, 199) / 3;
    // Clamping alone would pin a grid that lies wholly off the screen to the edge: x0 = 400 would
    // become 319 / 3 = 106. The overlap test leaves the frame out in that case.
    if (g.x0 + g.cells > 0 && g.x0 < 320 && g.y0 + g.cells > 0 && g.y0 < 200) {
        for (int x = x0; x <= x1; ++x) c.put(L + x, T + y0, Handle), c.put(L + x, T + y1, Handle);
        for (int y = y0; y <= y1; ++y) c.put(L + x0, T + y, Handle), c.put(L + x1, T + y, Handle);
    }
}

void drawTable(const Canvas& c, const ViewState& st, int y) {
    const Figure& f = *st.figure;
    const auto& rows = *st.rows;
    // Only the kit's circle has image numbers; a student's circle uses that column for the ~ mark,
    // as lines do.
    const bool circle = f.routine->shape == Shape::Circle && !f.routine->student;
    const std::string decision = f.routine->decision[0] ? f.routine->decision : "p";
    const std::string header = std::string("   # point     ") + (circle ? "m" : " ") + padLeft(decision + "_in", 5) +
                               " st" + padLeft(decision, 5);
    c.text(panelLeft, y, header, Faint);
    y += 7;
    // Counts rows from y to tableBottom inclusive: at y = 130 it is 49 / 7 + 1 = 8, the last one
    // starting at 179.
    const int fits = (tableBottom - y) / 7 + 1;
    const std::size_t shown = std::min<std::size_t>(st.inEffect, std::size_t(fits));
    // Shows the tail of the rows in effect, so the newest is at the bottom and older ones scroll
    // off the top. Numbers count from the figure's start, not from the first row shown.
    for (std::size_t i = st.inEffect - shown; i < st.inEffect; ++i, y += 7) {
        const StepRow& r = rows[i];
        const bool current = i + 1 == st.inEffect;
        std::string s = current ? ">" : " ";
        s += padLeft(std::to_string(i + 1), 4) + " ";
        s += padRight(pointText(r.x, r.y), 10);
        s += circle ? std::to_string(r.mirror) : (r.wrapped() ? "~" : " ");
        s += padLeft(optionalText(r.pIn), 5) + " " + padRight(r.step, 2) + padLeft(optionalText(r.p), 5);
        // The newest row keeps its own colour even when it is wrapped.
        c.text(panelLeft, y, s, current ? Current : r.wrapped() ? Warning : Ink);
    }
}

// The order of the tests is the priority: typing hides a message, and a message hides the hint
// about the first end. Eighty characters is the most that fits from x = 1, the last glyph then
// covering 317 to 319; the longest key hint has exactly that length.
std::string footerText(const ViewState& st) {
    if (st.isTyping) return "Type: " + st.typing + "_   Enter draws it, Esc leaves it";
    if (!st.message.empty()) return st.message;
    if (st.firstEnd) return "First end " + pointText(st.firstEnd->first, st.firstEnd->second) + ": click the other one";
    if (st.paused && !st.finished && st.inEffect == 0)
        return st.guessing ? "F6 writes the first pixel; then guess each step: E straight, S diagonal"
                           : "F6 first pixel  F5 run  digits: routine  click/drag ends  Enter type  Esc end";
    if (st.guessing && st.paused && !st.finished) return "Guess the next step: E straight, S diagonal   G ends the guessing";
    if (st.paused && !st.finished) return "F6 step  Del back  F5 run  digits: routine  click/drag ends  Enter type  Esc end";
    return "Space again  digits: routine  click two ends  drag an end  Enter type  G guess  Esc end";
}

}  // namespace

// Levels are the VGA's six-bit ones, 0 to 63. Must run before the first drawView, whose panels and
// marks are drawn in these registers.
void setViewColours() {
    _gPal(Panel, 6, 7, 12);
    _gPal(GridLine, 14, 15, 22);
    _gPal(Ink, 48, 50, 54);
    _gPal(Current, 63, 52, 12);
    _gPal(Faint, 30, 32, 38);
    _gPal(OffScreen, 18, 7, 9);
    _gPal(Handle, 12, 48, 63);
    _gPal(Warning, 63, 24, 20);
}

GridView gridFor(const Figure& f, const std::vector<StepRow>& rows, std::size_t inEffect) {
    const Box b = figureBox(f);
    // The box is inclusive, so x from 10 to 20 is 11 points, and w = 13 with the two margin cells.
    // It is at least 3, so the division below never meets zero.
    const int w = b.x1 - b.x0 + 3, h = b.y1 - b.y0 + 3;  // a cell of margin all round
    GridView g;
    // The largest whole zoom that fits the longer side, held to 4 to 16. Only when it has to be
    // raised to 4 can the figure fail the test below.
    g.zoom = std::clamp(GridView::size / std::max(w, h), 4, 16);
    g.cells = GridView::size / g.zoom;
    if (w <= g.cells && h <= g.cells) {
        // Spare cells are split evenly and an odd one goes to the right or bottom: with 16 cells
        // and w = 13, a box starting at 10 gives x0 = 10 - 1 - 1 = 8.
        g.x0 = b.x0 - 1 - (g.cells - w) / 2;
        g.y0 = b.y0 - 1 - (g.cells - h) / 2;
        return g;
    }
    // Too big to show whole: the grid follows the newest pixel.
    int fx = (b.x0 + b.x1) / 2, fy = (b.y0 + b.y1) / 2;
    // Before the first pixel a line shows its first end, where drawing begins, and a circle keeps
    // the middle of its box.
    if (inEffect > 0) fx = rows[inEffect - 1].x, fy = rows[inEffect - 1].y;
    else if (f.routine->shape == Shape::Line) fx = f.xa, fy = f.ya;
    // Centres on the pixel without running past the margin: for x from 0 to 299 and 48 cells, x0
    // stays between -1 and 253. The inner max serves a box narrower than the grid, where the upper
    // limit would drop below the lower one and std::clamp would be undefined.
    g.x0 = std::clamp(fx - g.cells / 2, b.x0 - 1, std::max(b.x0 - 1, b.x1 + 2 - g.cells));
    g.y0 = std::clamp(fy - g.cells / 2, b.y0 - 1, std::max(b.y0 - 1, b.y1 + 2 - g.cells));
    return g;
}

// The buffer must hold 64000 bytes, all of which are overwritten. The figure and rows pointers are
// read without a test, so both have to be set.
void drawView(const ViewState& st, std::uint8_t* screen, std::vector<ScreenLabel>* texts) {
    const Canvas c{screen, texts};
    std::memset(screen, Panel, 64000);
    const Figure& f = *st.figure;
    // The routines, the one drawing now marked.
    int x = 1;
    // The numbers printed are the digit keys that pick each routine, so they follow the table's
    // order.
    int n = 1;
    for (const RoutineEntry& r : routines()) {
        // Compares addresses, so the figure must point into the routine table itself; a copy of an
        // entry would never be marked.
        const bool on = &r == f.routine;
        x = c.text(x, 0, std::to_string(n++) + " ", on ? Current : Faint);
        x = c.text(x, 0, std::string(r.ramp ? "antialiased" : r.name) + "  ", on ? Current : Ink);
    }
    // A held grid wins over a computed one, so the cells stay still under the mouse while the
    // figure runs on.
    const GridView g = st.grid ? *st.grid : gridFor(f, *st.rows, st.inEffect);
    drawGrid(c, st, g);
    drawThumbnail(c, st, g);
    int y = Thumbnail::top + Thumbnail::height + 2;
    c.text(panelLeft, y, describe(f), Current);
    y += 7;
    for (const std::string& line : boardSetup(f)) {
        c.text(panelLeft, y, line, Ink);
        y += 7;
    }
    std::size_t wrapped = 0;
    for (std::size_t i = 0; i < st.inEffect; ++i) wrapped += (*st.rows)[i].wrapped();
    if (wrapped) {
        c.text(panelLeft, y, "~ " + std::to_string(wrapped) + " off the screen: wrapped", Warning);
        y += 7;
        // At least one row is in effect here, since a wrapped one was counted. The offset line
        // appears only while the newest pixel itself is wrapped.
        const StepRow& r = (*st.rows)[st.inEffect - 1];
        if (r.wrapped()) {
            const auto at = screenPoint(r.offset);
            c.text(panelLeft, y,
                   "~ offset " + std::to_string(r.offset) + (at ? " = " + pointText(at->first, at->second) : " unseen"),
                   Warning);
            y += 7;
        }
    }
    if (f.routine->ramp && st.inEffect > 0) {
        c.text(panelLeft, y, "fan line " + std::to_string((*st.rows)[st.inEffect - 1].call) + " of 6", Ink);
        y += 7;
    }
    if (st.guessing) {
        c.text(panelLeft, y,
               "guesses " + std::to_string(st.rightGuesses) + " right of " + std::to_string(st.guesses) +
                   (st.lastGuess.empty() ? "" : "  " + st.lastGuess),
               Handle);
        y += 7;
    }
    // Every optional line above has moved y down, so each costs the table one row.
    drawTable(c, st, y + 1);
    const std::string state = st.finished ? "done: " + std::to_string(st.inEffect) + " pixels"
                                          : std::to_string(st.inEffect) + " so far";
    c.text(1, footerTop, footerText(st), st.message.empty() ? Ink : Warning);
    c.text(panelLeft, footerTop - 7, state, Faint);
}

std::string pauseCaption(const ViewState& st) {
    const Figure& f = *st.figure;
    const char* name = f.routine->name;
    // Sized for the longest caption: with the name cut to 40 characters, the decision and step to
    // 8, and numbers at full width, the parts add up to 183 characters. n adds up the lengths
    // snprintf reports, so any new part must keep it below 192, or the remaining size would wrap
    // around.
    char s[192];
    if (st.finished) {
        std::snprintf(s, sizeof s, "%.40s done: %zu pixels", name, st.inEffect);
    } else if (st.inEffect == 0 && f.routine->shape == Shape::Circle) {
        std::snprintf(s, sizeof s, "%.40s about (%d,%d) r %d: no pixel yet", name, f.xa, f.ya, f.r);
    } else if (st.inEffect == 0) {
        std::snprintf(s, sizeof s, "%.40s (%d,%d) to (%d,%d): no pixel yet", name, f.xa, f.ya, f.xb, f.yb);
    } else {
        // Each part well inside what is left of the buffer.
        const StepRow& r = (*st.rows)[st.inEffect - 1];
        const char* decision = f.routine->decision[0] ? f.routine->decision : "p";
        int n = std::snprintf(s, sizeof s, "%.40s pixel %zu (%d,%d)", name, st.inEffect, r.x, r.y);
        if (r.wrapped()) n += std::snprintf(s + n, sizeof s - std::size_t(n), " at offset %d", r.offset);
        n += std::snprintf(s + n, sizeof s - std::size_t(n), " colour %d", r.index);
        // The colon goes before whichever optional part comes first and a space before the rest,
        // as in "_gLineBres pixel 3 (12,11) colour 15: p_in 6 SE p -6".
        char sep = ':';
        if (r.pIn) n += std::snprintf(s + n, sizeof s - std::size_t(n), "%c %.8s_in %d", sep, decision, *r.pIn), sep = ' ';
        if (!r.step.empty()) n += std::snprintf(s + n, sizeof s - std::size_t(n), "%c %.8s", sep, r.step.c_str()), sep = ' ';
        if (r.p) std::snprintf(s + n, sizeof s - std::size_t(n), "%c %.8s %d", sep, decision, *r.p);
    }
    return s;
}

}  // namespace velmora::playground
