#include "blit.hpp"

#include <algorithm>
#include <cstdio>

#include "velmora/pc/terminal_text.hpp"

namespace velmora::window {

void Blit::show(const RgbFrame& frame, bool whole, std::span<Panel> panels) {
    if (!surface_ && !(surface_ = SDL_GetWindowSurface(window_))) {
        if (!surfaceLost_) std::fprintf(stderr, "velmora: window: cannot draw: %s\n", oneLine(SDL_GetError()).c_str());
        surfaceLost_ = true;
        return;
    }
    surfaceLost_ = false;
    SDL_Surface* s = surface_;
    const int w = frame.width, h = frame.height;
    whole = whole || !onShow() || w != shown_.width || h != shown_.height;
    // Windows in the 0x00RRGGBB that composeFrame writes are drawn in
    // directly; any other format goes through a buffer and is converted.
    const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888;
    if (!direct) staging_.resize(std::size_t(s->w) * s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    std::uint32_t* buffer = direct ? static_cast<std::uint32_t*>(s->pixels) : staging_.data();
    const int pitch = direct ? s->pitch / 4 : s->w;
    const Rect to = letterbox(s->w, s->h);
    const std::uint32_t* pixels = frame.pixels.data();
    rects_.clear();
    if (whole) {
        for (int y = 0; y < s->h; ++y) std::fill_n(buffer + std::size_t(y) * pitch, s->w, 0u);
        if (to.w > 0) scaleRows(pixels, w, h, 0, h, buffer, pitch, to);
        rects_.push_back({0, 0, s->w, s->h});
    } else if (to.w > 0) {
        forChangedRows(frame, w, h, [&](int top, int end) {
            Rows rows = scaleRows(pixels, w, h, top, end, buffer, pitch, to);
            if (rows.bottom > rows.top) rects_.push_back({to.x, rows.top, to.w, rows.bottom - rows.top});
        });
    }
    showPanels(buffer, pitch, s->w, s->h, to, frame, whole, panels);
    if (!direct)
        for (const SDL_Rect& r : rects_)
            SDL_ConvertPixels(
                r.w, r.h, SDL_PIXELFORMAT_RGB888, &staging_[std::size_t(r.y) * s->w + r.x], s->w * 4, s->format->format,
                static_cast<std::uint8_t*>(s->pixels) + r.y * s->pitch + r.x * s->format->BytesPerPixel, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    if (whole) keepWhole(frame);
}

// The panels over the picture just drawn: first the picture put back where
// a panel was before it moved or went, then each panel drawn again where
// picture rows under it were redrawn or it changed.
void Blit::showPanels(std::uint32_t* buffer, int pitch, int sw, int sh, const Rect& to, const RgbFrame& frame,
                      bool whole, std::span<Panel> panels) {
    auto clipped = [&](const Rect& r) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, sw), y1 = std::min(r.y + r.h, sh);
        return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    };
    shownAt_.resize(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Rect was = clipped(shownAt_[i]);
        if (whole || panels[i].rect == shownAt_[i] || !was.w) continue;
        for (int y = was.y; y < was.y + was.h; ++y) std::fill_n(buffer + std::size_t(y) * pitch + was.x, was.w, 0u);
        int top = was.y, bottom = was.y + was.h;
        const int y0 = std::max(was.y, to.y), y1 = std::min(was.y + was.h, to.y + to.h);
        if (to.w > 0 && y1 > y0) {
            const int r0 = pixelAlong(y0, to.y, to.h, frame.height);
            const int r1 = pixelAlong(y1 - 1, to.y, to.h, frame.height) + 1;
            Rows rows = scaleRows(frame.pixels.data(), frame.width, frame.height, r0, r1, buffer, pitch, to);
            top = std::min(top, rows.top), bottom = std::max(bottom, rows.bottom);
        }
        rects_.push_back({0, top, sw, bottom - top});
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        Panel& panel = panels[i];
        const Rect now = clipped(panel.rect);
        if (now.w) {
            bool redraw = whole || panel.changed;
            for (const SDL_Rect& r : rects_)
                redraw = redraw || (r.x < now.x + now.w && now.x < r.x + r.w && r.y < now.y + now.h && now.y < r.y + r.h);
            if (redraw) {
                const Rect& o = panel.rect;
                for (int y = now.y; y < now.y + now.h; ++y)
                    std::copy_n(&panel.pixels[std::size_t(y - o.y) * o.w + (now.x - o.x)], now.w,
                                buffer + std::size_t(y) * pitch + now.x);
                rects_.push_back({now.x, now.y, now.w, now.h});
            }
        }
        shownAt_[i] = panel.rect;
        panel.changed = false;
    }
}

void Blit::redrawWhole(std::span<Panel> panels) {
    surface_ = nullptr;
    if (onShow()) show(shown_, true, panels);
}

void Blit::exposed() {
    if (surface_) SDL_UpdateWindowSurface(window_);
}

}  // namespace velmora::window
