// Putting pictures in the SDL window's surface: only the picture rows that
// changed since the last one (a blinking cursor is two rows), or after a
// resize or a change of mode the whole window with its border, scaled into
// the letterbox; and the panels of the overlay (the magnifier, the help) over
// it, the picture put back where a panel was when it moves or goes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "letterbox.hpp"
#include "velmora/present/screen_picture.hpp"

namespace velmora::window {

// A picture drawn over the window in window pixels.
struct Panel {
    Rect rect;                          // w == 0: none
    std::vector<std::uint32_t> pixels;  // rect.w x rect.h, 0x00RRGGBB
    bool changed = false;               // since the window last showed it
};

class Blit {
public:
    explicit Blit(SDL_Window* window) : window_(window) {}

    // Puts `frame` (which must live until the next call) and `panels`, in order, in the window.
    void show(const RgbFrame& frame, bool whole, std::span<Panel> panels);
    // A new window size: the old surface is gone; show the frame on show again.
    void redrawWhole(std::span<Panel> panels);
    void exposed();
    const RgbFrame* onShow() const { return onShow_; }
    void onShowMovedTo(const RgbFrame* frame) { onShow_ = frame; }
    // The surface's size in pixels (which differs from the window's points on
    // high-density displays); 0 before the first picture.
    int surfaceWidth() const { return surface_ ? surface_->w : 0; }
    int surfaceHeight() const { return surface_ ? surface_->h : 0; }
    void release() { window_ = nullptr, surface_ = nullptr; }

private:
    void showPanels(std::uint32_t* buffer, int pitch, int sw, int sh, const Rect& to, const RgbFrame& frame,
                    bool whole, std::span<Panel> panels);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's own; renewed after a resize
    bool surfaceLost_ = false;
    const RgbFrame* onShow_ = nullptr;
    std::vector<std::uint32_t> staging_;  // for windows not in 0x00RRGGBB
    std::vector<SDL_Rect> rects_;
    std::vector<Rect> shownAt_;  // where the window shows each panel (w == 0: nowhere)
};

}  // namespace velmora::window
