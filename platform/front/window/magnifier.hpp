// Where the window puts the magnifier (velmora/present/magnifier.hpp): in
// the corner diagonally away from the pointer, as large as the window allows.
// No SDL here, so that it can be tested on its own.
#pragma once

#include <algorithm>

#include "velmora/present/magnifier.hpp"

namespace velmora::window {

using velmora::inspectorColumns;
using velmora::largestCell;
using velmora::Magnifier;

// The panel for a window of w x h with the pointer at window point (px, py):
// in the corner diagonally away from the pointer. It is kept within half the
// window's height, so that it never covers the pixels being looked at; a
// lower window gets a smaller zoom.
inline Magnifier placeMagnifier(int w, int h, int px, int py) {
    Magnifier g;
    // The line of the newest writes where the window is tall enough for it.
    const auto roomFor = [&](int lines) { return h / 2 - panelMargin - 3 * panelPadding - lines * 16 - 1; };
    g.textLines = roomFor(3) / zoomSpan >= 3 ? 3 : 2;
    const int room = roomFor(g.textLines);
    g.cell = std::clamp(room / zoomSpan, 3, largestCell);
    const int side = zoomSpan * g.cell + 1, textWidth = inspectorColumns * 8;
    const int pw = std::max(side, textWidth) + 2 * panelPadding;
    const int ph = panelPadding + side + panelPadding + g.textLines * 16 + panelPadding;
    const int x = px < w / 2 ? w - panelMargin - pw : panelMargin;
    const int y = py < h / 2 ? h - panelMargin - ph : panelMargin;
    g.panel = {x, y, pw, ph};
    g.zoom = {x + (pw - side) / 2, y + panelPadding, side, side};
    g.textX = x + (pw - textWidth) / 2;
    g.textY = g.zoom.y + side + panelPadding;
    return g;
}

}  // namespace velmora::window
