// The teaching aids' overlay in window pixels: the help panel in the middle
// of the window, or the magnifier in a corner away from the pointer. No SDL
// here; the blit puts the panel in the window.
#pragma once

#include <string>
#include <vector>

#include "blit.hpp"
#include "magnifier.hpp"

namespace velmora::window {

class OverlayPanel {
public:
    // The panel as it should stand now: help while `help` has lines, else the
    // magnifier around picture pixel (x, y) when `magnifier`, else none. The
    // window is sw x sh pixels; the pointer at (px, py) in them.
    void update(const Machine& m, const std::vector<std::string>& help, bool magnifier, int x, int y, int sw, int sh,
                int px, int py);
    Panel& panel() { return panel_; }

private:
    Panel panel_;
    std::vector<std::string> helpShown_;
    MagnifierView view_{};  // what the panel shows while it is the magnifier
    bool magnifierShown_ = false;
};

}  // namespace velmora::window
