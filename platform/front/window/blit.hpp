// Putting pictures in the SDL window's surface: only the picture rows that
// changed since the last one (a blinking cursor is two rows), or after a
// resize or a change of mode the whole window with its border, scaled into
// the letterbox; and the panels of the overlay (the magnifier, the help) over
// it, the picture put back where a panel was when it moves or goes. A
// graphics picture without the arrow is scaled from its indices, each turned
// into its colour on the way: a change of colours costs no colour picture,
// nor a copy of one, only the rows that show the colours.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "presenter.hpp"

namespace velmora::window {

class Blit final : public Presenter {
public:
    explicit Blit(SDL_Window* window) : window_(window) {}

    void show(const RgbFrame& frame, bool whole, std::span<Panel> panels) override;
    bool drawsIndexed() const override { return true; }
    void showIndexed(const IndexedView& view, std::span<Panel> panels) override;
    bool onShow() const override { return kind_ != Kind::None; }
    // The old surface is gone after a resize: a new one is asked for.
    void redrawWhole(std::span<Panel> panels) override;
    void exposed() override;
    int surfaceWidth() const override { return surface_ ? surface_->w : 0; }
    int surfaceHeight() const override { return surface_ ? surface_->h : 0; }
    void release() override { window_ = nullptr, surface_ = nullptr; }

private:
    // A picture to scale: in colour, or indices with their colours.
    struct Source {
        int w = 0, h = 0;
        const std::uint32_t* rgb = nullptr;
        const std::uint8_t* indices = nullptr;
        const std::uint32_t* colours = nullptr;
    };
    // The surface to draw in, locked; false when there is none.
    struct Canvas {
        SDL_Surface* s = nullptr;
        std::uint32_t* buffer = nullptr;
        int pitch = 0;
        bool direct = false;
        Rect to;
    };
    bool begin(Canvas& c);
    void end(const Canvas& c, const Source& picture, bool whole, std::span<Panel> panels);
    static Rows scale(const Source& p, int r0, int r1, const Canvas& c);
    void showPanels(const Canvas& c, const Source& picture, bool whole, std::span<Panel> panels);

    enum class Kind { None, Colour, Indexed };
    Kind kind_ = Kind::None;  // what the picture on show was drawn from
    // The indexed picture on show (kind_ Indexed).
    int indexedW_ = 0, indexedH_ = 0;
    std::vector<std::uint8_t> indices_;
    std::array<std::uint32_t, 256> colours_{};

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's own; renewed after a resize
    bool surfaceLost_ = false;
    std::vector<std::uint32_t> staging_;  // for windows not in 0x00RRGGBB
    std::vector<SDL_Rect> rects_;
    std::vector<Rect> shownAt_;  // where the window shows each panel (w == 0: nowhere)
};

}  // namespace velmora::window
