// Window front end: the virtual PC in one SDL2 window, as a PC monitor shows it.
//
// Needs: SDL2 (Debian: libsdl2-dev to build, libsdl2-2.0-0 to run) and a
// display SDL can open (X11 or Wayland); without one, makeWindow says why and
// the machine picks another front end.
// Shows: the current mode at 4:3 (320x200 with pixels taller than wide), sharp
// pixels, letterboxed in a resizable window; the text cursor blinks as the
// VGA's does. The picture is drawn at each frame start, and only when it has
// changed, so a program waiting at a key costs next to no CPU.
// Input: typed characters become their CP437 codes (any layout, shift
// included); Enter, Backspace, Tab, Esc and Ctrl+A..Z their control codes;
// cursor keys, Home, End, Page Up/Down, Insert, Delete and F1..F12 two codes
// (0, scan code); the mouse drives the mouse driver in the mode's pixels.
// Host keys, which a DOS program never sees: Alt+Enter full screen, Ctrl+F5
// screenshot (velmora-NNNN.png in the current folder), Ctrl+F11 / Ctrl+F12
// half / double speed; and the teaching aids: Ctrl+F9 pause / resume, Ctrl+F10
// one more pixel write, Ctrl+F8 on to the next frame (either pauses a running
// program), Ctrl+F6 the magnifier (magnifier.hpp) on / off, Ctrl+F7 start / stop
// recording an animated GIF (velmora-NNNN.gif in the current folder). Closing
// the window or Ctrl+C ends the program (status 0), paused or not.
// Cannot: show a picture while the program computes without letting machine
// time pass (nothing is drawn between frame starts); give the scan codes that
// Shift, Ctrl or Alt make of extended keys (Shift+F1 arrives as F1), or
// Alt+letter codes; pass Alt+Enter, Ctrl+C or Ctrl+F5..F12 to the program.
#include <SDL.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "letterbox.hpp"
#include "magnifier.hpp"
#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/frame.hpp"
#include "velmora/pc/front_ends.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/pc/snapshot.hpp"

namespace velmora {

namespace {

using window::letterbox;
using window::Rect;

// The VGA blinks the text cursor on a 16-frame cycle: 8 frames on, 8 off.
constexpr std::uint64_t cursorHalfPeriod = 8;
// Ctrl+F12 goes from here to unlimited, and Ctrl+F11 from unlimited to here:
// at this speed a whole picture appears within a frame or two.
constexpr std::uint32_t fastestFiniteSpeed = Machine::defaultSpeed << 10;
constexpr Uint64 messageMs = 4000;
constexpr auto pumpInterval = std::chrono::milliseconds(1);

std::uint32_t slower(std::uint32_t speed) {
    if (speed == Machine::unlimitedSpeed) return fastestFiniteSpeed;
    return speed > 1 ? speed / 2 : 1;
}

std::uint32_t faster(std::uint32_t speed) {
    if (speed == Machine::unlimitedSpeed || speed >= fastestFiniteSpeed) return Machine::unlimitedSpeed;
    return speed * 2;
}

struct ExtendedKeyOf {
    SDL_Keycode sym;
    ExtendedKey key;
};

const ExtendedKeyOf extendedKeys[] = {
    {SDLK_UP, ExtendedKey::Up},         {SDLK_DOWN, ExtendedKey::Down},         {SDLK_LEFT, ExtendedKey::Left},
    {SDLK_RIGHT, ExtendedKey::Right},   {SDLK_HOME, ExtendedKey::Home},         {SDLK_END, ExtendedKey::End},
    {SDLK_PAGEUP, ExtendedKey::PageUp}, {SDLK_PAGEDOWN, ExtendedKey::PageDown}, {SDLK_INSERT, ExtendedKey::Insert},
    {SDLK_DELETE, ExtendedKey::Delete}, {SDLK_F1, ExtendedKey::F1},             {SDLK_F2, ExtendedKey::F2},
    {SDLK_F3, ExtendedKey::F3},         {SDLK_F4, ExtendedKey::F4},             {SDLK_F5, ExtendedKey::F5},
    {SDLK_F6, ExtendedKey::F6},         {SDLK_F7, ExtendedKey::F7},             {SDLK_F8, ExtendedKey::F8},
    {SDLK_F9, ExtendedKey::F9},         {SDLK_F10, ExtendedKey::F10},           {SDLK_F11, ExtendedKey::F11},
    {SDLK_F12, ExtendedKey::F12},
};

// With Num Lock off the keypad is the cursor block, as on the PC.
const ExtendedKeyOf keypadKeys[] = {
    {SDLK_KP_8, ExtendedKey::Up},     {SDLK_KP_2, ExtendedKey::Down},     {SDLK_KP_4, ExtendedKey::Left},
    {SDLK_KP_6, ExtendedKey::Right},  {SDLK_KP_7, ExtendedKey::Home},     {SDLK_KP_1, ExtendedKey::End},
    {SDLK_KP_9, ExtendedKey::PageUp}, {SDLK_KP_3, ExtendedKey::PageDown}, {SDLK_KP_0, ExtendedKey::Insert},
    {SDLK_KP_PERIOD, ExtendedKey::Delete},
};

template <std::size_t N>
const ExtendedKeyOf* find(const ExtendedKeyOf (&table)[N], SDL_Keycode sym) {
    for (const auto& k : table)
        if (k.sym == sym) return &k;
    return nullptr;
}

// The next character of SDL's UTF-8 text; advances p.
char32_t nextCharacter(const char*& p) {
    auto byte = [&] { return std::uint8_t(*p++); };
    std::uint8_t b = byte();
    if (b < 0x80) return b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> more);
    while (more-- && (std::uint8_t(*p) & 0xC0) == 0x80) c = c << 6 | (byte() & 0x3F);
    return c;
}

// The mouse driver's grid: text mode counts 640x200 (8x8 a cell), the
// graphics modes their own pixels.
void driverGrid(const Machine& m, int& w, int& h) {
    if (m.mode() == VideoMode::Text80x25) w = 640, h = 200;
    else w = m.width(), h = m.height();
}

std::string programName() {
    const char* n = program_invocation_short_name;
    return n && *n ? n : "velmora";
}

// The first of velmora-0001 .. velmora-9999 for which no file with any of
// `extensions` exists in the current folder; "" when all are taken.
std::string firstFreeName(std::initializer_list<const char*> extensions) {
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "velmora-%04d", n);
        bool taken = false;
        for (const char* e : extensions) taken = taken || ::access((name + std::string(e)).c_str(), F_OK) == 0;
        if (!taken) return name;
    }
    return "";
}

// Where a file named `name` in the current folder is, for messages.
std::string inCurrentFolder(const std::string& name) {
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
}

// A picture drawn over the window in window pixels: the magnifier.
struct Overlay {
    Rect rect;                          // w == 0: none
    std::vector<std::uint32_t> pixels;  // rect.w x rect.h, 0x00RRGGBB
    bool changed = false;               // since the window last showed it
};

class WindowFront final : public FrontEnd {
public:
    explicit WindowFront(SDL_Window* window) : window_(window) {}
    ~WindowFront() override { release(); }

    const char* name() const override { return "window"; }
    bool realTime() const override { return true; }

    void open(Machine& m) override { updateTitle(m); }

    void present(Machine& m) override {
        const bool cursorOn = m.framesShown() / cursorHalfPeriod % 2 == 0;
        describe(m, state_);
        if (state_ != composedState_) {
            state_.swap(composedState_);
            // Keep what the window shows (to compare with), and compose anew.
            if (onShow_ && onShow_ != &shown_) {
                std::swap(shown_, *onShow_);
                onShow_ = &shown_;
            }
            composed_[0].width = composed_[1].width = 0;
        }
        // The blinking cursor alternates between two pictures: each is
        // composed once and kept until the screen changes.
        RgbFrame& frame = composed_[cursorOn];
        if (!frame.width) composeFrame(m, frame, cursorOn);
        composeMagnifier(m);
        if (&frame != onShow_ || overlay_.changed) show(frame, false);
        const bool hide = m.mouse().visible() && m.mode() != VideoMode::Text80x25;
        if (hide != hostPointerHidden_) {
            SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
            hostPointerHidden_ = hide;
        }
        if (messageUntil_ && SDL_GetTicks64() >= messageUntil_) {
            message_.clear();
            messageUntil_ = 0;
            updateTitle(m);
        }
        // The machine ends a recording of a span by itself; and while paused
        // the title follows the steps.
        if (m.recording() != titleRecording_ || m.paused()) updateTitle(m);
    }

    void pump(Machine& m) override {
        // The machine asks several times a frame; each look at the X
        // connection is a handful of system calls, and a millisecond more
        // for a key is never felt.
        auto now = std::chrono::steady_clock::now();
        if (now - lastLook_ < pumpInterval) return;
        lastLook_ = now;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(m, e);
        applySpeedChange(m);
    }

    void sleepUntil(Machine& m, RealTime until) override {
        // Waiting in SDL_WaitEventTimeout sleeps in the kernel until an event
        // or the deadline, so time passing costs no CPU.
        while (true) {
            auto left = until - std::chrono::steady_clock::now();
            if (left <= std::chrono::nanoseconds(0)) break;
            int ms = int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, ms)) handle(m, e);
        }
        lastLook_ = std::chrono::steady_clock::now();
        applySpeedChange(m);
    }

    void close(Machine&) override { release(); }

private:
    // Everything the picture depends on, as bytes: when these are unchanged,
    // so is the picture, and comparing them is far cheaper than composing it.
    // (The cursor's blink is left out: it is handled by keeping both pictures.)
    static void describe(const Machine& m, std::vector<std::uint8_t>& out) {
        out.clear();
        auto add = [&](const void* p, std::size_t n) {
            auto b = static_cast<const std::uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        const MouseDriver& mouse = m.mouse();
        const bool pointer = mouse.visible() && m.mode() != VideoMode::Text80x25;
        const int head[] = {int(m.mode()), pointer, pointer ? mouse.x() : 0, pointer ? mouse.y() : 0};
        add(head, sizeof head);
        switch (m.mode()) {
        case VideoMode::Mode13h:
            add(m.windowBytes().data(), 64000);
            add(m.registers().all().data(), sizeof m.registers().all());
            break;
        case VideoMode::Vga640x480:
            add(m.vga640().data(), m.vga640().size());
            add(m.palette16().data(), sizeof m.palette16());
            break;
        case VideoMode::Text80x25: {
            const TextScreen& t = m.text();
            const std::size_t at = out.size();
            out.resize(at + 2 * TextScreen::rows * TextScreen::cols);
            std::uint8_t* p = out.data() + at;
            for (int r = 0; r < TextScreen::rows; ++r)
                for (int c = 0; c < TextScreen::cols; ++c) *p++ = t.cell(r, c).ch, *p++ = t.cell(r, c).attr;
            const int cursor[] = {t.cursorRow(), t.cursorCol()};
            add(cursor, sizeof cursor);
            break;
        }
        }
    }

    // Puts `frame` in the window: only the picture rows that differ from
    // *onShow_ (a blinking cursor is two rows), or, after a resize or a change
    // of mode, the whole window with its border.
    void show(RgbFrame& frame, bool whole) {
        if (!surface_ && !(surface_ = SDL_GetWindowSurface(window_))) {
            if (!surfaceLost_) std::fprintf(stderr, "velmora: window: cannot draw: %s\n", SDL_GetError());
            surfaceLost_ = true;
            return;
        }
        surfaceLost_ = false;
        SDL_Surface* s = surface_;
        const int w = frame.width, h = frame.height;
        whole = whole || !onShow_ || w != onShow_->width || h != onShow_->height;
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
            if (to.w > 0) window::scaleRows(pixels, w, h, 0, h, buffer, pitch, to);
            rects_.push_back({0, 0, s->w, s->h});
        } else if (to.w > 0) {
            auto same = [&](int r) {
                return std::equal(pixels + std::size_t(r) * w, pixels + std::size_t(r + 1) * w,
                                  onShow_->pixels.data() + std::size_t(r) * w);
            };
            for (int r = 0; r < h; ++r) {
                if (same(r)) continue;
                int end = r + 1;
                while (end < h && !same(end)) ++end;
                window::Rows rows = window::scaleRows(pixels, w, h, r, end, buffer, pitch, to);
                if (rows.bottom > rows.top) rects_.push_back({to.x, rows.top, to.w, rows.bottom - rows.top});
                r = end;
            }
        }
        showOverlay(buffer, pitch, s->w, s->h, to, frame, whole);
        if (!direct)
            for (const SDL_Rect& r : rects_)
                SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, &staging_[std::size_t(r.y) * s->w + r.x], s->w * 4,
                                  s->format->format,
                                  static_cast<std::uint8_t*>(s->pixels) + r.y * s->pitch + r.x * s->format->BytesPerPixel,
                                  s->pitch);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
        onShow_ = &frame;
    }

    // The magnifier over the picture just drawn: drawn again where picture
    // rows under it were redrawn or it changed, and where it was before it
    // moved or went, the picture put back.
    void showOverlay(std::uint32_t* buffer, int pitch, int sw, int sh, const Rect& to, const RgbFrame& frame,
                     bool whole) {
        auto clipped = [&](const Rect& r) {
            const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
            const int x1 = std::min(r.x + r.w, sw), y1 = std::min(r.y + r.h, sh);
            return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
        };
        const Rect was = clipped(overlayShownAt_), now = clipped(overlay_.rect);
        const bool moved = !(overlay_.rect == overlayShownAt_);
        if (!whole && moved && was.w) {
            for (int y = was.y; y < was.y + was.h; ++y) std::fill_n(buffer + std::size_t(y) * pitch + was.x, was.w, 0u);
            int top = was.y, bottom = was.y + was.h;
            const int y0 = std::max(was.y, to.y), y1 = std::min(was.y + was.h, to.y + to.h);
            if (to.w > 0 && y1 > y0) {
                const int r0 = window::pixelAlong(y0, to.y, to.h, frame.height);
                const int r1 = window::pixelAlong(y1 - 1, to.y, to.h, frame.height) + 1;
                window::Rows rows = window::scaleRows(frame.pixels.data(), frame.width, frame.height, r0, r1, buffer,
                                                      pitch, to);
                top = std::min(top, rows.top), bottom = std::max(bottom, rows.bottom);
            }
            rects_.push_back({0, top, sw, bottom - top});
        }
        if (now.w) {
            bool redraw = whole || overlay_.changed;
            for (const SDL_Rect& r : rects_)
                redraw = redraw || (r.x < now.x + now.w && now.x < r.x + r.w && r.y < now.y + now.h && now.y < r.y + r.h);
            if (redraw) {
                const Rect& o = overlay_.rect;
                for (int y = now.y; y < now.y + now.h; ++y)
                    std::copy_n(&overlay_.pixels[std::size_t(y - o.y) * o.w + (now.x - o.x)], now.w,
                                buffer + std::size_t(y) * pitch + now.x);
                rects_.push_back({now.x, now.y, now.w, now.h});
            }
        }
        overlayShownAt_ = overlay_.rect;
        overlay_.changed = false;
    }

    // The magnifier as it should stand now, for the pixel under the pointer.
    void composeMagnifier(const Machine& m) {
        int ww = 0, wh = 0;
        if (magnifierOn_) SDL_GetWindowSize(window_, &ww, &wh);
        if (ww <= 0 || wh <= 0) {
            overlay_.changed = overlay_.changed || overlay_.rect.w;
            overlay_.rect = {};
            return;
        }
        // The panel goes in the surface's pixels, the pointer comes in the
        // window's; the two differ only on high-density displays.
        const int sw = surface_ ? surface_->w : ww, sh = surface_ ? surface_->h : wh;
        const int px = pointerX_ >= 0 ? pointerX_ : ww / 2, py = pointerY_ >= 0 ? pointerY_ : wh / 2;
        int pw, ph;
        window::pictureSize(m, pw, ph);
        const window::Pixel p = window::pixelUnder(letterbox(ww, wh), px, py, pw, ph);
        const window::Magnifier g = window::placeMagnifier(sw, sh, px * sw / ww, py * sh / wh);
        window::MagnifierView view = window::lookAround(m, p.x, p.y, g);
        if (overlay_.rect.w && view == magnifierView_) return;
        window::drawMagnifier(view, overlay_.pixels);
        overlay_.rect = g.panel;
        overlay_.changed = true;
        magnifierView_ = std::move(view);
    }

    // A new window size: the old surface is gone; draw the frame on show again.
    void redrawWhole() {
        surface_ = nullptr;
        if (onShow_) show(*onShow_, true);
    }

    void handle(Machine& m, const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: std::exit(0);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) std::exit(0);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redrawWhole();
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && surface_) SDL_UpdateWindowSurface(window_);
            break;
        case SDL_KEYDOWN: key(m, e.key); break;
        case SDL_TEXTINPUT: typed(m, e.text.text); break;
        case SDL_MOUSEMOTION:
            pointerX_ = e.motion.x, pointerY_ = e.motion.y;
            pointTo(m, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointTo(m, e.button.x, e.button.y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) m.mouse().setButton(0, down);
            if (e.button.button == SDL_BUTTON_RIGHT) m.mouse().setButton(1, down);
            break;
        }
        default: break;
        }
    }

    void key(Machine& m, const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        const Uint16 mod = k.keysym.mod;
        const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
        if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
            if (!k.repeat) toggleFullScreen();
            return;
        }
        if (ctrl && !alt) {
            if (sym == SDLK_c) std::exit(0);
            if (sym == SDLK_F5) { if (!k.repeat) screenshot(m); return; }
            if (sym == SDLK_F6) { if (!k.repeat) toggleMagnifier(m); return; }
            if (sym == SDLK_F7) { if (!k.repeat) toggleRecording(m); return; }
            // Held down, the step keys repeat: a line grows at the key's rate.
            if (sym == SDLK_F8) { m.paused() ? m.stepFrame() : pause(m, true); return; }
            if (sym == SDLK_F9) { if (!k.repeat) pause(m, !m.paused()); return; }
            if (sym == SDLK_F10) { m.paused() ? m.stepPixels(1) : pause(m, true); return; }
            if (sym == SDLK_F11) { if (!k.repeat) --speedSteps_; return; }
            if (sym == SDLK_F12) { if (!k.repeat) ++speedSteps_; return; }
            if (sym >= SDLK_a && sym <= SDLK_z) { m.keys().push(std::uint8_t(sym - SDLK_a + 1)); return; }
        }
        switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: m.keys().push(13); return;
        case SDLK_BACKSPACE: m.keys().push(8); return;
        case SDLK_TAB: m.keys().push(9); return;
        case SDLK_ESCAPE: m.keys().push(27); return;
        default: break;
        }
        const ExtendedKeyOf* x = find(extendedKeys, sym);
        if (!x && !(mod & KMOD_NUM)) x = find(keypadKeys, sym);
        if (x) m.keys().pushExtended(x->key);
    }

    void typed(Machine& m, const char* utf8) {
        // Left Alt with a letter is a DOS Alt code, which we do not give; the
        // right Alt stays free as AltGr for the layouts that need it.
        if (SDL_GetModState() & (KMOD_LALT | KMOD_CTRL)) return;
        while (*utf8) {
            int code = fonts::unicodeToCp437(nextCharacter(utf8));
            if (code >= 0) m.keys().push(std::uint8_t(code));
        }
    }

    void pointTo(Machine& m, int wx, int wy) {
        int ww = 0, wh = 0, gw = 0, gh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        driverGrid(m, gw, gh);
        window::Pixel p = window::pixelUnder(letterbox(ww, wh), wx, wy, gw, gh);
        m.mouse().setPosition(p.x, p.y);
    }

    void toggleFullScreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redrawWhole();
    }

    void screenshot(const Machine& m) {
        const std::string stem = firstFreeName({".png", ".txt"});
        std::string error;
        if (stem.empty()) {
            error = "velmora-0001 to velmora-9999 are all taken";
        } else if (writeScreenFiles(m, stem, &error)) {
            std::fprintf(stderr, "velmora: screenshot written to %s\n", inCurrentFolder(stem + ".png").c_str());
            say(m, "screenshot " + stem + ".png");
            return;
        }
        std::fprintf(stderr, "velmora: no screenshot: %s\n", error.c_str());
        say(m, "no screenshot: " + error);
    }

    // Paused, the machine keeps its last pixel writes for the magnifier, so
    // that it can show the order of the writes stepped through.
    void pause(Machine& m, bool on) {
        if (on) m.pause();
        else m.resume();
        m.setTracing(on || magnifierOn_);
        updateTitle(m);
    }

    void toggleMagnifier(Machine& m) {
        magnifierOn_ = !magnifierOn_;
        m.setTracing(magnifierOn_ || m.paused());
        if (magnifierOn_ && pointerX_ < 0) {
            // No motion seen yet: ask where the pointer is, if it is over us.
            int x, y;
            SDL_GetMouseState(&x, &y);
            if (SDL_GetMouseFocus() == window_) pointerX_ = x, pointerY_ = y;
        }
        updateTitle(m);
    }

    void toggleRecording(Machine& m) {
        if (m.recording()) {
            const bool wrote = m.stopRecording() > 0;  // says on standard error how many frames went where
            say(m, !wrote                  ? "nothing recorded: no frame was shown, no file written"
                   : recordingName_.empty() ? "recording stopped"
                                            : "recorded " + recordingName_);
            recordingName_.clear();
            return;
        }
        const std::string stem = firstFreeName({".gif"});
        std::string error = "velmora-0001.gif to velmora-9999.gif are all taken";
        if (!stem.empty() && m.startRecording(inCurrentFolder(stem + ".gif"), &error)) {
            recordingName_ = stem + ".gif";  // the title says it for as long as it goes on
            message_.clear();
            updateTitle(m);
            return;
        }
        std::fprintf(stderr, "velmora: no recording: %s\n", error.c_str());
        say(m, "no recording: " + error);
    }

    void applySpeedChange(Machine& m) {
        if (!speedSteps_) return;
        std::uint32_t s = m.speed();
        for (; speedSteps_ > 0; --speedSteps_) s = faster(s);
        for (; speedSteps_ < 0; ++speedSteps_) s = slower(s);
        m.setSpeed(s);
        speedChanged_ = true;
        updateTitle(m);
    }

    void say(const Machine& m, std::string text) {
        message_ = std::move(text);
        messageUntil_ = SDL_GetTicks64() + messageMs;
        updateTitle(m);
    }

    void updateTitle(const Machine& m) {
        // Plain ASCII: SDL hands X11 titles over in the C library's locale, which
        // is "C" for our programs, and non-ASCII titles come out garbled.
        std::string title = "Velmora - " + programName();
        if (m.paused()) {
            title += " - PAUSED (Ctrl+F9 resume, Ctrl+F10 pixel, Ctrl+F8 frame)";
            if (m.mode() == VideoMode::Mode13h && !m.lastWrites().empty()) {
                const unsigned off = m.lastWrites().back();
                char last[96];
                if (off < 64000) {
                    const PixelInfo p = m.inspect(int(off % 320), int(off / 320));
                    std::snprintf(last, sizeof last, " - last write %d,%d offset %u index %d RGB %d %d %d", p.x, p.y, off,
                                  p.index, p.colour.r, p.colour.g, p.colour.b);
                } else {
                    std::snprintf(last, sizeof last, " - last write offset %u (off the screen)", off);
                }
                title += last;
            }
        }
        titleRecording_ = m.recording();
        if (titleRecording_) title += recordingName_.empty() ? " - recording" : " - recording to " + recordingName_;
        if (magnifierOn_) title += " - magnifier";
        if (speedChanged_) {
            title += " - speed ";
            title += m.speed() == Machine::unlimitedSpeed ? "unlimited" : std::to_string(m.speed()) + " pixels/frame";
        }
        if (!message_.empty()) title += " - " + message_;
        if (title != title_) SDL_SetWindowTitle(window_, title.c_str());
        title_ = title;
    }

    // The window goes; SDL itself is left to the end of the process. SDL's X11
    // driver wakes its own waits through a second connection to the server,
    // and a wake-up sent just before the window went (for the very event that
    // closed it) can reach the server after the window has gone: SDL_Quit
    // then reads the error back and Xlib's handler ends the process with
    // status 1. Ending the process closes both connections without a word.
    void release() {
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr, surface_ = nullptr;
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's own; renewed after a resize
    bool surfaceLost_ = false;
    std::vector<std::uint8_t> state_, composedState_;  // the screen now, and when composed_ was made
    RgbFrame composed_[2];                 // that screen with the cursor off, on (width 0: not yet)
    RgbFrame shown_;                       // what the window shows, once composed_ is made anew
    RgbFrame* onShow_ = nullptr;           // the frame in the window: one of these three
    std::vector<std::uint32_t> staging_;  // for windows not in 0x00RRGGBB
    std::vector<SDL_Rect> rects_;
    RealTime lastLook_{};  // when pending events were last taken
    bool hostPointerHidden_ = false;
    int speedSteps_ = 0;  // Ctrl+F12 presses less Ctrl+F11 presses not yet applied
    bool speedChanged_ = false;  // from then on the title shows the speed
    std::string message_;
    Uint64 messageUntil_ = 0;
    std::string title_;  // as the window shows it
    bool titleRecording_ = false;  // whether it says a recording is under way
    std::string recordingName_;    // of the recording started here
    bool magnifierOn_ = false;
    int pointerX_ = -1, pointerY_ = -1;  // the host pointer in window points; -1: not seen yet
    Overlay overlay_;                    // the magnifier as it should be
    Rect overlayShownAt_;                // where the window shows it (w == 0: nowhere)
    window::MagnifierView magnifierView_{};  // what overlay_ shows
};

// Large enough to read the text comfortably, if the display has room for it
// and the title bar.
void defaultSize(int& w, int& h) {
    w = 640, h = 480;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const int sizes[][2] = {{1280, 960}, {960, 720}};
    for (const auto& s : sizes)
        if (s[0] <= usable.w && s[1] + 64 <= usable.h) {
            w = s[0], h = s[1];
            return;
        }
}

}  // namespace

bool windowBuilt() { return true; }

std::unique_ptr<FrontEnd> makeWindow(std::string* whyNot) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<FrontEnd> {
        if (whyNot) *whyNot = what + ": " + SDL_GetError();
        SDL_Quit();
        return nullptr;
    };
    // Ctrl+C in the terminal that started us should end the process at once,
    // not become an SDL_QUIT event that waits for the next frame.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("cannot open a display");
    // With no display SDL falls back on drivers that show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_SetError("no X11 or Wayland display is reachable (SDL could only draw off screen)");
        return fail("cannot open a display");
    }
    // On X11 the window's pixels go to the server as shared-memory images,
    // just the rows that changed. SDL's default there, a GL texture, redraws
    // the whole window for each change, which costs a software GL (a virtual
    // machine, Xvfb) some milliseconds a time: a blinking cursor would keep a
    // core busy.
    if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w, h;
    defaultSize(w, h);
    SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return fail("cannot open a window");
    SDL_SetWindowMinimumSize(window, 320, 240);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        SDL_DestroyWindow(window);
        return fail("cannot draw in the window");
    }
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
    return std::make_unique<WindowFront>(window);
}

}  // namespace velmora
