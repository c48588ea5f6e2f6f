// The magnifier's model, the same in every front end: the pixels around a
// picture pixel zoomed with a grid, that pixel outlined, the last pixel writes
// marked (the newest brightest, and named in order under the zoom, so that
// single steps show the order in which a routine puts its pixels down), and
// under the zoom the inspector: what the pixel holds. A front end decides
// where the panel goes (Magnifier) and puts the drawn panel on its surface,
// never into the machine, so snapshots and recordings never see it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/present/inspector.hpp"
#include "velmora/present/rect.hpp"
#include "velmora/present/screen_picture.hpp"

namespace velmora {

constexpr int zoomSpan = 19;          // picture pixels across and down; odd, so one is in the middle
constexpr int largestCell = 12;       // surface pixels a zoomed pixel takes, its grid line included
constexpr int inspectorColumns = 30;  // characters of the inspector's lines
constexpr int panelPadding = 6;
constexpr int panelMargin = 8;  // between the panel and the surface's edges

constexpr std::uint32_t panelBackground = 0x000000, panelEdge = 0x808080, gridLine = 0x404040,
                        offPicture = 0x202020, underPointer = 0xFFFFFF, headingInk = 0xAAAAAA,
                        valueInk = 0xFFFFFF;

// Where the magnifier's parts are, in the front end's surface pixels.
struct Magnifier {
    Rect panel;     // all of it
    Rect zoom;      // the zoomed pixels with their grid
    int cell = 0;   // window pixels from one grid line to the next
    int textX = 0;  // the inspector's two lines, heading then values,
    int textY = 0;  // 16 pixels each
    int textLines = 2;  // 3: the newest writes in words under them
    bool operator==(const Magnifier&) const = default;
};

// The colour that marks a pixel written `age` writes ago (0: the newest):
// the eight newest each a step dimmer, older ones all dim.
inline std::uint32_t writeMark(int age) {
    const std::uint32_t level = std::uint32_t(std::max(64, 255 - 24 * age));
    return level << 16 | level << 8;
}

// Everything the magnifier shows, gathered from the machine: the same view
// draws the same panel, so a front end redraws it only when this changes.
struct MagnifierView {
    Magnifier place;
    std::uint32_t colour[zoomSpan][zoomSpan];  // offPicture outside the picture
    int age[zoomSpan][zoomSpan];               // of the newest of the last writes there; -1: none
    Inspector text;
    std::string order;  // the newest writes, newest first: the marks' order in words
    bool operator==(const MagnifierView&) const = default;
};

// The view around picture pixel (x, y), in the middle of the zoom.
inline MagnifierView lookAround(const Machine& m, int x, int y, const Magnifier& place) {
    MagnifierView v;
    v.place = place;
    const auto [w, h] = modeSize(m.mode());
    const int half = zoomSpan / 2;
    for (int cy = 0; cy < zoomSpan; ++cy)
        for (int cx = 0; cx < zoomSpan; ++cx) {
            const int px = x - half + cx, py = y - half + cy;
            v.colour[cy][cx] = px >= 0 && px < w && py >= 0 && py < h ? colourAt(m, px, py) : offPicture;
            v.age[cy][cx] = -1;
        }
    if (m.mode() == VideoMode::Mode13h) {
        const auto& writes = m.lastWrites();  // oldest first: the newest write to a pixel wins
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (writes[i] >= 64000) continue;  // the hidden end of the window
            const int cx = writes[i] % 320 - x + half, cy = writes[i] / 320 - y + half;
            if (cx >= 0 && cx < zoomSpan && cy >= 0 && cy < zoomSpan) v.age[cy][cx] = int(writes.size() - 1 - i);
        }
        for (auto w = writes.rbegin(); w != writes.rend(); ++w) {
            if (*w >= 64000) continue;
            const std::string at = std::to_string(*w % 320) + "," + std::to_string(*w / 320);
            const std::string more = v.order.empty() ? "newest " + at : (v.order.find(" then") == std::string::npos ? " then " : " ") + at;
            if (v.order.size() + more.size() > std::size_t(inspectorColumns)) break;
            v.order += more;
        }
    }
    v.text = inspectorAt(m, x, y);
    return v;
}

// Draws the panel into `out`, panel.w x panel.h pixels of 0x00RRGGBB row by row.
inline void drawMagnifier(const MagnifierView& v, std::vector<std::uint32_t>& out) {
    const Magnifier& g = v.place;
    const int pw = g.panel.w, ph = g.panel.h;
    out.assign(std::size_t(pw) * ph, panelBackground);
    auto fill = [&](int x0, int y0, int w, int h, std::uint32_t c) {  // panel coordinates, clipped
        for (int yy = std::max(y0, 0); yy < std::min(y0 + h, ph); ++yy)
            for (int xx = std::max(x0, 0); xx < std::min(x0 + w, pw); ++xx) out[std::size_t(yy) * pw + xx] = c;
    };
    auto ring = [&](int x0, int y0, int w, int h, int thick, std::uint32_t c) {
        fill(x0, y0, w, thick, c);
        fill(x0, y0 + h - thick, w, thick, c);
        fill(x0, y0, thick, h, c);
        fill(x0 + w - thick, y0, thick, h, c);
    };
    ring(0, 0, pw, ph, 1, panelEdge);

    const int zx = g.zoom.x - g.panel.x, zy = g.zoom.y - g.panel.y, cell = g.cell, side = cell - 1;
    fill(zx, zy, g.zoom.w, g.zoom.h, gridLine);
    for (int cy = 0; cy < zoomSpan; ++cy)
        for (int cx = 0; cx < zoomSpan; ++cx) {
            const int x0 = zx + cx * cell + 1, y0 = zy + cy * cell + 1, age = v.age[cy][cx];
            fill(x0, y0, side, side, v.colour[cy][cx]);
            if (age < 0) continue;
            // A dark ring first, so that the mark shows on any colour.
            if (side >= 9) {
                ring(x0, y0, side, side, 1, 0x000000);
                ring(x0 + 1, y0 + 1, side - 2, side - 2, 2, writeMark(age));
            } else {
                ring(x0, y0, side, side, 1, writeMark(age));
            }
        }
    const int half = zoomSpan / 2;
    ring(zx + half * cell, zy + half * cell, cell + 1, cell + 1, 1, underPointer);

    auto write = [&](const std::string& s, int tx, int ty, std::uint32_t ink) {
        for (std::size_t i = 0; i < s.size() && i < std::size_t(inspectorColumns); ++i)
            for (int r = 0; r < 16; ++r) {
                const std::uint8_t bits = fonts::cp437Glyphs[std::uint8_t(s[i])][r];
                for (int b = 0; b < 8; ++b)
                    if (bits & (0x80 >> b)) fill(tx + int(i) * 8 + b, ty + r, 1, 1, ink);
            }
    };
    write(v.text.heading, g.textX - g.panel.x, g.textY - g.panel.y, headingInk);
    write(v.text.values, g.textX - g.panel.x, g.textY - g.panel.y + 16, valueInk);
    if (g.textLines > 2) write(v.order, g.textX - g.panel.x, g.textY - g.panel.y + 32, writeMark(0));
}

}  // namespace velmora
