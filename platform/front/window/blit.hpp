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

#include "presenter.hpp"

namespace velmora::window {

class Blit final : public Presenter {
public:
    explicit Blit(SDL_Window* window) : window_(window) {}

    void show(const RgbFrame& frame, bool whole, std::span<Panel> panels) override;
    // The old surface is gone after a resize: a new one is asked for.
    void redrawWhole(std::span<Panel> panels) override;
    void exposed() override;
    int surfaceWidth() const override { return surface_ ? surface_->w : 0; }
    int surfaceHeight() const override { return surface_ ? surface_->h : 0; }
    void release() override { window_ = nullptr, surface_ = nullptr; }

private:
    void showPanels(std::uint32_t* buffer, int pitch, int sw, int sh, const Rect& to, const RgbFrame& frame,
                    bool whole, std::span<Panel> panels);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's own; renewed after a resize
    bool surfaceLost_ = false;
    std::vector<std::uint32_t> staging_;  // for windows not in 0x00RRGGBB
    std::vector<SDL_Rect> rects_;
    std::vector<Rect> shownAt_;  // where the window shows each panel (w == 0: nowhere)
};

}  // namespace velmora::window
