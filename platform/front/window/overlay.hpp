// The teaching aids' overlay in window pixels: the help panel in the middle
// of the window, or else the magnifier in a corner away from the pointer;
// and the details of other aids in a panel at the top. No SDL here; the
// blit puts the panels in the window.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "blit.hpp"
#include "magnifier.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora::window {

class OverlayPanels {
public:
    // The panels as they should stand now for `overlay`: the magnifier looks
    // around picture pixel (x, y) when `magnifier`. The window is sw x sh
    // pixels; the pointer at (px, py) in them.
    void update(const Machine& m, const Overlay& overlay, bool magnifier, int x, int y, int sw, int sh, int px,
                int py);
    std::span<Panel> panels() { return panels_; }

private:
    std::array<Panel, 2> panels_;  // help or magnifier; details
    std::vector<std::string> helpShown_, detailsShown_;
    MagnifierView view_{};  // what the first panel shows while it is the magnifier
    bool magnifierShown_ = false;
};

}  // namespace velmora::window
