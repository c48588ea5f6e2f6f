/*
 * Keeps the overlay's two panels up to date: slot 1 holds the details, slot 0 either the help or
 * the magnifier, with the help going first. Each update compares what is wanted with what was last
 * drawn and redraws a panel's pixels only on a difference, setting its `changed` flag for whoever
 * puts it on the window.
 */
#include "overlay.hpp"

#include <algorithm>

#include "velmora/fonts/cp437.hpp"

namespace velmora::window {

namespace {

constexpr std::uint32_t helpPaper = 0x000080, helpInk = 0xFFFFFF;

// Lines of CP437 text on a panel of their own, centred at `top`.
void drawText(const std::vector<std::string>& lines, int sw, int sh, int top, Panel& p) {
    std::size_t columns = 0;
    for (const std::string& l : lines) columns = std::max(columns, l.size());
    const int w = std::min(int(columns) * 8 + 2 * panelPadding, sw);
    const int h = std::min(int(lines.size()) * 16 + 2 * panelPadding, sh);
    // A negative `top` asks for the panel to be centred in height as well.
    p.rect = {(sw - w) / 2, top < 0 ? (sh - h) / 2 : top, w, h};
    p.pixels.assign(std::size_t(w) * h, helpPaper);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t c = 0; c < lines[i].size(); ++c)
            for (int r = 0; r < 16; ++r) {
                // The cast keeps codes above 127 from becoming negative indices where char is
                // signed.
                const std::uint8_t bits = fonts::cp437Glyphs[std::uint8_t(lines[i][c])][r];
                const int y = panelPadding + int(i) * 16 + r;
                for (int b = 0; b < 8; ++b) {
                    const int x = panelPadding + int(c) * 8 + b;
                    // The highest bit is the leftmost dot. The bounds tests cut off text that does
                    // not fit a panel limited to the window's size.
                    if ((bits & (0x80 >> b)) && x < w && y < h) p.pixels[std::size_t(y) * w + x] = helpInk;
                }
            }
    p.changed = true;
}

// Hiding a panel that is already hidden does not mark it as changed.
void hide(Panel& p) {
    p.changed = p.changed || p.rect.w;
    p.rect = {};
}

}  // namespace

void OverlayPanels::update(const Machine& m, const Overlay& overlay, bool magnifier, int x, int y, int sw, int sh,
                           int px, int py) {
    // The details are handled first because the help and magnifier branches below return early.
    Panel& details = panels_[1];
    if (overlay.details.empty() || sw <= 0 || sh <= 0) {
        hide(details);
        detailsShown_.clear();
    } else if (overlay.details != detailsShown_ || !details.rect.w) {
        drawText(overlay.details, sw, sh, panelMargin, details);
        detailsShown_ = overlay.details;
    }

    Panel& main = panels_[0];
    if (!overlay.help.empty() && sw > 0 && sh > 0) {
        // Slot 0 may be showing the magnifier, so a panel with a width is not enough to tell that
        // the help is in it.
        if (overlay.help != helpShown_ || !main.rect.w || magnifierShown_) drawText(overlay.help, sw, sh, -1, main);
        helpShown_ = overlay.help;
        magnifierShown_ = false;
        return;
    }
    helpShown_.clear();
    if (!magnifier || sw <= 0 || sh <= 0) {
        hide(main);
        magnifierShown_ = false;
        return;
    }
    const Magnifier g = placeMagnifier(sw, sh, px, py);
    MagnifierView view = lookAround(m, x, y, g);
    // An unchanged view leaves the pixels and the `changed` flag alone.
    if (magnifierShown_ && main.rect.w && view == view_) return;
    drawMagnifier(view, main.pixels);
    main.rect = g.panel;
    main.changed = true;
    // Moved only after drawing, which still reads the view.
    view_ = std::move(view);
    magnifierShown_ = true;
}

}  // namespace velmora::window
