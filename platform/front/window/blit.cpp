/*
 * Draws a picture and its overlay panels into the SDL window's surface and tells SDL which parts
 * changed. Pictures in colour and pictures from indices both go through begin, scale and end:
 * begin gets and locks the surface, scale writes picture rows, and end adds the panels, converts
 * if needed, unlocks and updates. The steps are tied together by rects_, emptied by begin: pixels
 * drawn but not recorded there are neither converted nor sent to the display. The kind of the last
 * picture decides whether rows can be compared with it or the window is drawn whole.
 */
#include "blit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velmora/pc/terminal_text.hpp"

namespace velmora::window {

bool Blit::begin(Canvas& c) {
    // A surface is asked for only when none is held. A failure is reported once, not at every
    // frame, until a surface has been got again.
    if (!surface_ && !(surface_ = SDL_GetWindowSurface(window_))) {
        if (!surfaceLost_) std::fprintf(stderr, "velmora: window: cannot draw: %s\n", oneLine(SDL_GetError()).c_str());
        surfaceLost_ = true;
        return false;
    }
    surfaceLost_ = false;
    SDL_Surface* s = c.s = surface_;
    // Windows in the 0x00RRGGBB that composeFrame writes are drawn in
    // directly; any other format goes through a buffer and is converted.
    c.direct = s->format->format == SDL_PIXELFORMAT_RGB888;
    // The staging buffer keeps its pixels between frames: the strip converted after a panel moved
    // also covers border pixels that were not redrawn this time.
    if (!c.direct) staging_.resize(std::size_t(s->w) * s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    c.buffer = c.direct ? static_cast<std::uint32_t*>(s->pixels) : staging_.data();
    // SDL counts the pitch in bytes, the scaling in 32-bit pixels: 2560 bytes a row become 640.
    c.pitch = c.direct ? s->pitch / 4 : s->w;
    c.to = letterbox(s->w, s->h);
    rects_.clear();
    return true;
}

Rows Blit::scale(const Source& p, int r0, int r1, const Canvas& c) {
    if (p.rgb) return scaleRows(p.rgb, p.w, p.h, r0, r1, c.buffer, c.pitch, c.to);
    return scaleRows(p.indices, p.colours, p.w, p.h, r0, r1, c.buffer, c.pitch, c.to);
}

// The panels over the picture, then what was drawn handed to the display.
void Blit::end(const Canvas& c, const Source& picture, bool whole, std::span<Panel> panels) {
    SDL_Surface* s = c.s;
    // The panels come first because they add to rects_, which the conversion and the update below
    // go through.
    showPanels(c, picture, whole, panels);
    if (!c.direct)
        for (const SDL_Rect& r : rects_)
            SDL_ConvertPixels(
                r.w, r.h, SDL_PIXELFORMAT_RGB888, &staging_[std::size_t(r.y) * s->w + r.x], s->w * 4, s->format->format,
                static_cast<std::uint8_t*>(s->pixels) + r.y * s->pitch + r.x * s->format->BytesPerPixel, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

namespace {

// The whole surface black, the border with it.
void clear(std::uint32_t* buffer, int pitch, const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) std::fill_n(buffer + std::size_t(y) * pitch, s->w, 0u);
}

}  // namespace

void Blit::show(const RgbFrame& frame, bool whole, std::span<Panel> panels) {
    Canvas c;
    if (!begin(c)) return;
    const int w = frame.width, h = frame.height;
    // Rows can only be compared with a colour picture of the same size that is on show; anything
    // else forces a whole drawing.
    whole = whole || kind_ != Kind::Colour || w != shown_.width || h != shown_.height;
    const Source picture{w, h, frame.pixels.data(), nullptr, nullptr};
    if (whole) {
        clear(c.buffer, c.pitch, c.s);
        if (c.to.w > 0) scale(picture, 0, h, c);
        rects_.push_back({0, 0, c.s->w, c.s->h});
    } else if (c.to.w > 0) {
        forChangedRows(frame, w, h, [&](int top, int end) {
            Rows rows = scale(picture, top, end, c);
            // When the picture is shrunk, a changed row may have no window row of its own: with
            // 200 rows shown in 100, row 1 gives the empty range [1, 1).
            if (rows.bottom > rows.top) rects_.push_back({c.to.x, rows.top, c.to.w, rows.bottom - rows.top});
        });
    }
    end(c, picture, whole, panels);
    if (whole) keepWhole(frame);
    kind_ = Kind::Colour;
}

void Blit::showIndexed(const IndexedView& view, std::span<Panel> panels) {
    Canvas c;
    if (!begin(c)) return;
    const int w = view.width, h = view.height;
    const std::size_t size = std::size_t(w) * h;
    const bool whole = kind_ != Kind::Indexed || w != indexedW_ || h != indexedH_;
    if (whole) {
        indexedW_ = w, indexedH_ = h;
        // redrawWhole passes a view of indices_ itself, and a vector must not be assigned from its
        // own elements.
        if (view.pixels != indices_.data()) indices_.assign(view.pixels, view.pixels + size);
        colours_ = view.colours;
        const Source picture{w, h, nullptr, indices_.data(), colours_.data()};
        clear(c.buffer, c.pitch, c.s);
        if (c.to.w > 0) scale(picture, 0, h, c);
        rects_.push_back({0, 0, c.s->w, c.s->h});
        end(c, picture, true, panels);
        kind_ = Kind::Indexed;
        return;
    }
    // A row differs in its indices, or shows an index whose colour changed.
    bool recoloured[256];
    bool anyRecoloured = false;
    // Marks each changed colour and, in the same expression, whether there was one at all. This
    // has to run before colours_ is overwritten below.
    for (std::size_t i = 0; i < 256; ++i) anyRecoloured |= recoloured[i] = view.colours[i] != colours_[i];
    colours_ = view.colours;
    auto differs = [&](int r) {
        const std::uint8_t* now = view.pixels + std::size_t(r) * w;
        const std::uint8_t* shown = indices_.data() + std::size_t(r) * w;
        if (std::memcmp(now, shown, std::size_t(w)) != 0) return true;
        if (anyRecoloured)
            for (int x = 0; x < w; ++x)
                if (recoloured[now[x]]) return true;
        return false;
    };
    const Source picture{w, h, nullptr, indices_.data(), colours_.data()};
    for (int r = 0; r < h && c.to.w > 0; ++r) {
        if (!differs(r)) continue;
        int end = r + 1;
        while (end < h && differs(end)) ++end;
        // The source picture reads indices_, so the new rows must be copied there before they are
        // scaled.
        std::memcpy(indices_.data() + std::size_t(r) * w, view.pixels + std::size_t(r) * w, std::size_t(end - r) * w);
        Rows rows = scale(picture, r, end, c);
        if (rows.bottom > rows.top) rects_.push_back({c.to.x, rows.top, c.to.w, rows.bottom - rows.top});
        // Row `end` is past the picture or was just found unchanged, so the loop's own step may
        // skip it: after a run of rows 3 and 4 it goes on at row 6.
        r = end;
    }
    end(c, picture, false, panels);
}

// The panels over the picture just drawn: first the picture put back where
// a panel was before it moved or went, then each panel drawn again where
// picture rows under it were redrawn or it changed.
void Blit::showPanels(const Canvas& c, const Source& picture, bool whole, std::span<Panel> panels) {
    const int sw = c.s->w, sh = c.s->h, pitch = c.pitch;
    std::uint32_t* buffer = c.buffer;
    const Rect& to = c.to;
    // The part of a rectangle inside the window, or one of width 0 when there is none: a panel at
    // x -8, 20 wide, leaves 12 columns from 0.
    auto clipped = [&](const Rect& r) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, sw), y1 = std::min(r.y + r.h, sh);
        return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    };
    // Panels are matched to their old places by index. A new entry is an empty rectangle, so
    // nothing is put back for it.
    shownAt_.resize(panels.size());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Rect was = clipped(shownAt_[i]);
        if (whole || panels[i].rect == shownAt_[i] || !was.w) continue;
        // Blackened first, since the old place may reach into the border, which scaling does not
        // write.
        for (int y = was.y; y < was.y + was.h; ++y) std::fill_n(buffer + std::size_t(y) * pitch + was.x, was.w, 0u);
        int top = was.y, bottom = was.y + was.h;
        const int y0 = std::max(was.y, to.y), y1 = std::min(was.y + was.h, to.y + to.h);
        if (to.w > 0 && y1 > y0) {
            const int r0 = pixelAlong(y0, to.y, to.h, picture.h);
            const int r1 = pixelAlong(y1 - 1, to.y, to.h, picture.h) + 1;
            Rows rows = scale(picture, r0, r1, c);
            // Scaling redraws all window rows of a picture row, which can reach beyond the panel:
            // with 200 rows shown in 480 from the top, window row 100 shows picture row 41, which
            // starts at 99.
            top = std::min(top, rows.top), bottom = std::max(bottom, rows.bottom);
        }
        rects_.push_back({0, top, sw, bottom - top});
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        Panel& panel = panels[i];
        const Rect now = clipped(panel.rect);
        if (now.w) {
            bool redraw = whole || panel.changed;
            // The rectangles of panels already handled are in the list too, so a later panel is
            // drawn again over an earlier one it overlaps.
            for (const SDL_Rect& r : rects_)
                redraw = redraw || (r.x < now.x + now.w && now.x < r.x + r.w && r.y < now.y + now.h && now.y < r.y + r.h);
            if (redraw) {
                const Rect& o = panel.rect;
                // Offsets and row length are those of the unclipped panel, as its pixels are
                // stored: for a panel at x -8, copying starts at its column 8.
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

// Draws from the kept picture, so no new frame is needed; with nothing on show it only drops the
// surface.
void Blit::redrawWhole(std::span<Panel> panels) {
    surface_ = nullptr;
    if (kind_ == Kind::Colour) {
        show(shown_, true, panels);
    } else if (kind_ == Kind::Indexed) {
        IndexedView view;
        view.width = indexedW_, view.height = indexedH_;
        view.pixels = indices_.data();
        view.colours = colours_;
        kind_ = Kind::None;  // drawn whole
        showIndexed(view, panels);
    }
}

// The surface still holds the last drawing, so it is handed over again without any scaling.
void Blit::exposed() {
    if (surface_) SDL_UpdateWindowSurface(window_);
}

}  // namespace velmora::window
