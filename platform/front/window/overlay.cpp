#include "overlay.hpp"

#include <algorithm>

#include "velmora/fonts/cp437.hpp"

namespace velmora::window {

namespace {

constexpr std::uint32_t helpPaper = 0x000080, helpInk = 0xFFFFFF;

void drawHelp(const std::vector<std::string>& lines, int sw, int sh, Panel& p) {
    std::size_t columns = 0;
    for (const std::string& l : lines) columns = std::max(columns, l.size());
    const int w = std::min(int(columns) * 8 + 2 * panelPadding, sw),
              h = std::min(int(lines.size()) * 16 + 2 * panelPadding, sh);
    p.rect = {(sw - w) / 2, (sh - h) / 2, w, h};
    p.pixels.assign(std::size_t(w) * h, helpPaper);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t c = 0; c < lines[i].size(); ++c)
            for (int r = 0; r < 16; ++r) {
                const std::uint8_t bits = fonts::cp437Glyphs[std::uint8_t(lines[i][c])][r];
                const int y = panelPadding + int(i) * 16 + r;
                for (int b = 0; b < 8; ++b) {
                    const int x = panelPadding + int(c) * 8 + b;
                    if ((bits & (0x80 >> b)) && x < w && y < h) p.pixels[std::size_t(y) * w + x] = helpInk;
                }
            }
    p.changed = true;
}

}  // namespace

void OverlayPanel::update(const Machine& m, const std::vector<std::string>& help, bool magnifier, int x, int y, int sw,
                          int sh, int px, int py) {
    if (!help.empty() && sw > 0 && sh > 0) {
        if (help != helpShown_ || !panel_.rect.w || magnifierShown_) drawHelp(help, sw, sh, panel_);
        helpShown_ = help;
        magnifierShown_ = false;
        return;
    }
    helpShown_.clear();
    if (!magnifier || sw <= 0 || sh <= 0) {
        panel_.changed = panel_.changed || panel_.rect.w;
        panel_.rect = {};
        magnifierShown_ = false;
        return;
    }
    const Magnifier g = placeMagnifier(sw, sh, px, py);
    MagnifierView view = lookAround(m, x, y, g);
    if (magnifierShown_ && panel_.rect.w && view == view_) return;
    drawMagnifier(view, panel_.pixels);
    panel_.rect = g.panel;
    panel_.changed = true;
    view_ = std::move(view);
    magnifierShown_ = true;
}

}  // namespace velmora::window
