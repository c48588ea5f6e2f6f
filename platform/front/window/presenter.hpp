// How the window's pictures reach the display: either scaled by the display
// itself from a texture at the mode's own size (texture_show), or scaled here
// into the window's surface (blit), which needs no renderer at all.
#pragma once

#include <SDL.h>

#include <algorithm>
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

class Presenter {
public:
    virtual ~Presenter() = default;
    // Puts `frame` and `panels`, in order, in the window: of the frame, the
    // rows that differ from the one on show, unless `whole`.
    virtual void show(const RgbFrame& frame, bool whole, std::span<Panel> panels) = 0;
    // True when it draws from the picture's indices (showIndexed) where it can.
    virtual bool drawsIndexed() const { return false; }
    // As show, from indices and their colours: the rows that differ from
    // those on show in an index or a colour.
    virtual void showIndexed(const IndexedView&, std::span<Panel>) {}
    // A new window size: show the frame on show again, whole.
    virtual void redrawWhole(std::span<Panel> panels) = 0;
    virtual void exposed() = 0;
    // A picture is on show.
    virtual bool onShow() const { return shown_.width != 0; }
    // The drawing's size in pixels (which differs from the window's points on
    // high-density displays); 0 before the first picture.
    virtual int surfaceWidth() const = 0;
    virtual int surfaceHeight() const = 0;
    virtual void release() = 0;

protected:
    // The whole of `frame` is on show now.
    void keepWhole(const RgbFrame& frame) {
        if (&frame != &shown_) shown_ = frame;
    }
    // Calls `draw(top, end)` for each run of rows [top, end) where `frame`
    // differs from the picture on show (same size), and keeps those rows as
    // the ones on show.
    template <class Draw>
    void forChangedRows(const RgbFrame& frame, int w, int h, Draw draw) {
        const std::uint32_t* now = frame.pixels.data();
        std::uint32_t* shown = shown_.pixels.data();
        auto same = [&](int r) {
            return std::equal(now + std::size_t(r) * w, now + std::size_t(r + 1) * w, shown + std::size_t(r) * w);
        };
        for (int r = 0; r < h; ++r) {
            if (same(r)) continue;
            int end = r + 1;
            while (end < h && !same(end)) ++end;
            draw(r, end);
            std::copy(now + std::size_t(r) * w, now + std::size_t(end) * w, shown + std::size_t(r) * w);
            r = end;
        }
    }

    RgbFrame shown_;  // width 0: nothing yet
};

}  // namespace velmora::window
