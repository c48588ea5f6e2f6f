// Window front end: the virtual PC in one SDL2 window, as a PC monitor shows it.
//
// Needs: SDL2 (Debian: libsdl2-dev to build, libsdl2-2.0-0 to run) and a
// display SDL can open (X11 or Wayland); without one, makeWindow says why and
// the machine picks another front end.
// Shows: the current mode at 4:3 (320x200 with pixels taller than wide), sharp
// pixels, letterboxed in a resizable window that is never smaller than the
// mode's own size (native_size): as a texture at the mode's own size that the
// display scales (texture_show) where it can, else scaled here into the
// window's surface (blit). The text cursor blinks as the VGA's does. The
// picture is drawn at each frame start, and only when it has changed; a
// program waiting at a key sleeps until input comes or the cursor blinks, and
// one that redraws a still picture every frame wakes the host every few
// frames, or at once for input (velmora/present/idle_waits.hpp). The
// teaching aids' status goes in the title, their help panel and the
// magnifier over the picture (overlay).
// The run's Presentation (velmora/present/presentation.hpp) decides the
// rest: it composes the picture and says when it changed or blinked, sends a
// key to the teaching aids or the program, puts the pointer in the mouse
// driver's grid, and says how long a key wait may sleep; this file only
// turns SDL's events into its calls and puts what it hands back in the window.
// Input: typed characters become their CP437 codes (any layout, shift
// included); Enter, Backspace, Tab, Esc and Ctrl+A..Z their control codes;
// cursor keys, Home, End, Page Up/Down, Insert, Delete and F1..F12 two codes
// (0, scan code), except the keys of the teaching aids' key table (keys);
// the mouse drives the mouse driver in the mode's pixels. Alt+Enter is full
// screen. Closing the window or Ctrl+C ends the program (status 0).
// Cannot: show a picture while the program computes without letting machine
// time pass (nothing is drawn between frame starts); give the scan codes that
// Shift, Ctrl or Alt make of extended keys (Shift+F1 arrives as F1), or
// Alt+letter codes; pass Alt+Enter, Ctrl+C or the teaching aids' keys to the
// program.
#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "blit.hpp"
#include "event_wait.hpp"
#include "keys.hpp"
#include "native_size.hpp"
#include "overlay.hpp"
#include "texture_show.hpp"
#include "x_connection.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/pc/terminal_text.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/present/idle_waits.hpp"
#include "velmora/present/presentation.hpp"

namespace velmora {

namespace {

using window::letterbox;

constexpr auto pumpInterval = std::chrono::milliseconds(1);

std::string programName() {
    const char* n = program_invocation_short_name;
    return n && *n ? n : "velmora";
}

class WindowFront final : public FrontEnd {
public:
    // A script's keys work the aids as the keyboard's do.
    void scriptKey(Machine& m, std::uint8_t scanCode) override { present_.extendedKey(m, ExtendedKey(scanCode)); }
    WindowFront(SDL_Window* window, std::unique_ptr<window::Presenter> show)
        : window_(window), screen_(std::move(show)), wait_(window) {}
    ~WindowFront() override { release(); }

    const char* name() const override { return "window"; }
    bool realTime() const override { return true; }

    void open(Machine& m) override {
        keepNativeSize(m);
        present_.aids().notice(startHint(), std::chrono::steady_clock::now());
        updateTitle(m);
        // Frame 0 begins at time 0: shown now, not a frame period later.
        present(m);
    }
    bool showsAtOpen() const override { return true; }

    void present(Machine& m) override {
        if (m.mode() != sizedFor_) keepNativeSize(m);
        bool changed = false;
        // A graphics picture from its indices where the window draws them.
        const IndexedView* indexed = screen_->drawsIndexed() ? present_.indexedPicture(m, &changed) : nullptr;
        const RgbFrame* frame = indexed ? nullptr : &present_.picture(m, &changed);
        const Overlay overlay = present_.overlay(m);
        updatePanel(m, overlay);
        const bool draw = changed || !screen_->onShow() || panelsChanged();
        if (draw && indexed) screen_->showIndexed(*indexed, overlay_.panels());
        else if (draw) screen_->show(*frame, false, overlay_.panels());
        const bool hide = m.mouse().visible() && m.mode() != VideoMode::Text80x25;
        const bool pointer = hide != hostPointerHidden_;
        if (pointer) {
            SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
            hostPointerHidden_ = hide;
        }
        const bool title = updateTitle(overlay.status);
        idle_.presented(draw || pointer || title);
    }

    void pump(Machine& m) override {
        // The machine asks several times a frame; each look at the X
        // connection is a handful of system calls, and a millisecond more
        // for a key is never felt.
        auto now = std::chrono::steady_clock::now();
        if (now - lastLook_ < pumpInterval || idle_.holdingInput(m)) return;
        lastLook_ = now;
        if (!wait_.mayHaveEvents()) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(m, e);
    }

    void sleepUntil(Machine& m, RealTime until) override {
        // Over a still picture, asleep until input may have come (none is
        // taken yet) or some frames are due; those that are then run first.
        const RealTime longer = idle_.waitUntil(m, until, &present_);
        if (longer > until) {
            wait_.waitUntil(longer);
            if (idle_.woke(m, until, std::chrono::steady_clock::now())) return;
        }
        // Asleep in the kernel until an event or the deadline, to the
        // nanosecond, so a frame starts on time.
        while (waitForEvent(m, until) != Waited::Deadline) {
        }
        lastLook_ = std::chrono::steady_clock::now();
    }

    bool awaitInput(Machine& m) override {
        // Nothing the program shows can change while it waits for a key,
        // except the text cursor's blink, so the machine sleeps until input
        // comes or the cursor is next due to blink, then catches up the frames
        // in between at once. The wait stays short of the machine's limit for
        // a host that fell behind (a quarter of a second), which would reset
        // its clock.
        idle_.catchUp(m);
        if (m.paused() || m.fastForwarding()) return FrontEnd::awaitInput(m);
        const RetraceClock& clock = m.clock();
        const RetraceClock::Nanos now = m.now();
        const RetraceClock::Nanos last = present_.quietUntil(m);
        const RealTime start = std::chrono::steady_clock::now();
        const RealTime until = start + std::chrono::nanoseconds(last - now);
        Waited w = Waited::NotYet;
        while (w == Waited::NotYet) w = waitForEvent(m, until);
        const bool input = w == Waited::Event;
        const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
        m.catchUpTo(input ? std::min(last, clock.nextFrameStart(now + waited.count())) : last);
        return true;
    }

    void close(Machine&) override { release(); }

private:
    enum class Waited { Event, NotYet, Deadline };

    // Waits for events until `until` and handles those that came.
    Waited waitForEvent(Machine& m, RealTime until) {
        if (std::chrono::steady_clock::now() >= until) return Waited::Deadline;
        if (!wait_.waitUntil(until)) return std::chrono::steady_clock::now() >= until ? Waited::Deadline : Waited::NotYet;
        bool any = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(m, e), any = true;
        return any ? Waited::Event : Waited::NotYet;
    }

    // The help panel or the magnifier (for the pixel under the pointer), and the details.
    void updatePanel(const Machine& m, const Overlay& overlay) {
        int ww = 0, wh = 0;
        const TeachingAids& aids = present_.aids();
        if (aids.magnifierOn() || !overlay.help.empty() || !overlay.details.empty())
            SDL_GetWindowSize(window_, &ww, &wh);
        // The panel goes in the surface's pixels, the pointer comes in the
        // window's; the two differ only on high-density displays.
        const int sw = screen_->surfaceWidth() ? screen_->surfaceWidth() : ww;
        const int sh = screen_->surfaceHeight() ? screen_->surfaceHeight() : wh;
        const int px = pointerX_ >= 0 ? pointerX_ : ww / 2, py = pointerY_ >= 0 ? pointerY_ : wh / 2;
        const auto [pw, ph] = modeSize(m.mode());
        const window::Pixel p = window::pixelUnder(letterbox(ww, wh), px, py, pw, ph);
        present_.aids().pointAt(p.x, p.y);
        overlay_.update(m, overlay, aids.magnifierOn(), p.x, p.y, sw, sh, ww ? px * sw / ww : 0,
                        wh ? py * sh / wh : 0);
    }

    // The window never gets smaller than the mode's own size, so every
    // column of a glyph stays on the screen. A window manager holds it to the
    // minimum as the user drags; without one (or one that ignores the hint)
    // the window is put back.
    void keepNativeSize(const Machine& m) {
        if (!window_) return;
        sizedFor_ = m.mode();
        const auto [pw, ph] = modeSize(m.mode());
        const window::WindowSize least = window::nativeWindowSize(pw, ph);
        SDL_SetWindowMinimumSize(window_, least.w, least.h);  // grows a smaller window too
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w < least.w || h < least.h) SDL_SetWindowSize(window_, std::max(w, least.w), std::max(h, least.h));
    }

    bool panelsChanged() {
        for (const window::Panel& p : overlay_.panels())
            if (p.changed) return true;
        return false;
    }

    void handle(Machine& m, const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: m.end(0);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.end(0);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                keepNativeSize(m);
                screen_->redrawWhole(overlay_.panels());
            }
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) screen_->exposed();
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
            if (e.button.button == SDL_BUTTON_LEFT) present_.button(m, 0, down);
            if (e.button.button == SDL_BUTTON_RIGHT) present_.button(m, 1, down);
            break;
        }
        default: break;
        }
    }

    void key(Machine& m, const SDL_KeyboardEvent& k) {
        const window::KeyMeaning meaning = window::meaningOf(k.keysym.sym, k.keysym.mod, k.repeat);
        switch (meaning.kind) {
        case window::KeyMeaning::Nothing: break;
        case window::KeyMeaning::Code: present_.key(m, meaning.code); break;
        case window::KeyMeaning::Extended: present_.extendedKey(m, meaning.key); break;
        case window::KeyMeaning::Aid:
            if (meaning.command == Command::Magnifier && !present_.aids().magnifierOn() && pointerX_ < 0) findPointer();
            present_.command(m, meaning.command);
            updateTitle(m);
            break;
        case window::KeyMeaning::FullScreen: toggleFullScreen(); break;
        case window::KeyMeaning::End: m.end(0);
        }
    }

    void typed(Machine& m, const char* utf8) {
        // Left Alt with a letter is a DOS Alt code, which we do not give; the
        // right Alt stays free as AltGr for the layouts that need it.
        if (SDL_GetModState() & (KMOD_LALT | KMOD_CTRL)) return;
        present_.typed(m, utf8);
    }

    // The picture pixel under window point (wx, wy).
    void pointTo(Machine& m, int wx, int wy) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const auto [pw, ph] = modeSize(m.mode());
        const window::Pixel p = window::pixelUnder(letterbox(ww, wh), wx, wy, pw, ph);
        present_.pointer(m, p.x, p.y);
    }

    // No motion seen yet: ask where the pointer is, if it is over us.
    void findPointer() {
        int x, y;
        SDL_GetMouseState(&x, &y);
        if (SDL_GetMouseFocus() == window_) pointerX_ = x, pointerY_ = y;
    }

    void toggleFullScreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        screen_->redrawWhole(overlay_.panels());
    }

    void updateTitle(const Machine& m) {
        updateTitle(present_.aids().statusLine(m, std::chrono::steady_clock::now(), 1 << 20));
    }
    // True when the title changed.
    bool updateTitle(const std::string& status) {
        // Plain ASCII: SDL hands X11 titles over in the C library's locale, which
        // is "C" for our programs, and non-ASCII titles come out garbled.
        std::string title = "Velmora - " + programName();
        if (!status.empty()) title += " -" + status;
        if (title == title_) return false;
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
        title_ = title;
        return true;
    }

    // The window goes; SDL itself is left to the end of the process. SDL's X11
    // driver wakes its own waits through a second connection to the server,
    // and a wake-up sent just before the window went (for the very event that
    // closed it) can reach the server after the window has gone: SDL_Quit
    // then reads the error back and Xlib's handler ends the process with
    // status 1. Ending the process closes both connections without a word.
    void release() {
        screen_->release();  // a renderer goes before its window
        if (window_ && !window::xConnectionLost()) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    SDL_Window* window_;
    std::unique_ptr<window::Presenter> screen_;  // a texture the display scales, or the surface blit
    window::EventWait wait_;
    Presentation present_;
    IdleWaits idle_;
    window::OverlayPanels overlay_;
    RealTime lastLook_{};  // when pending events were last taken
    bool hostPointerHidden_ = false;
    VideoMode sizedFor_ = VideoMode::Text80x25;  // the mode the minimum size was set for
    std::string title_;                  // as the window shows it
    int pointerX_ = -1, pointerY_ = -1;  // the host pointer in window points; -1: not seen yet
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

// What the libraries under SDL print while a display is looked for (the
// Wayland client's "XDG_RUNTIME_DIR is invalid ...") is not for the user:
// the reason is said once, in our own line, from SDL_GetError.
class LibraryChatterHidden {
public:
    LibraryChatterHidden() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && quiet >= 0) ::dup2(quiet, 2);
        if (quiet >= 0) ::close(quiet);
    }
    ~LibraryChatterHidden() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    LibraryChatterHidden(const LibraryChatterHidden&) = delete;
    LibraryChatterHidden& operator=(const LibraryChatterHidden&) = delete;

private:
    int saved_ = -1;
};

void noLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

bool windowBuilt() { return true; }

std::unique_ptr<FrontEnd> makeWindow(std::string* whyNot) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<FrontEnd> {
        if (whyNot) *whyNot = what + ": " + oneLine(SDL_GetError());
        SDL_Quit();
        return nullptr;
    };
    // Ctrl+C in the terminal that started us should end the process at once,
    // not become an SDL_QUIT event that waits for the next frame.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(noLog, nullptr);
    {
        const LibraryChatterHidden quiet;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("cannot open a display");
    }
    // With no display SDL falls back on drivers that show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_SetError("no X11 or Wayland display is reachable (SDL could only draw off screen)");
        return fail("cannot open a display");
    }
    int w, h;
    defaultSize(w, h);
    SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return fail("cannot open a window");
    if (std::strcmp(driver, "x11") == 0) window::watchXConnection();
    SDL_SetWindowMinimumSize(window, 320, 240);
    // Where the display can scale, it gets the picture at the mode's own size.
    if (auto show = window::TextureShow::make(window)) return std::make_unique<WindowFront>(window, std::move(show));
    // Otherwise on X11 the window's pixels go to the server as shared-memory
    // images, just the rows that changed. SDL's default there, a GL texture,
    // redraws the whole window for each change, which costs a software GL (a
    // virtual machine, Xvfb) some milliseconds a time: a blinking cursor would
    // keep a core busy.
    if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) {
        SDL_DestroyWindow(window);
        return fail("cannot draw in the window");
    }
    // No black picture first: the first frame, shown at once, fills the whole window.
    return std::make_unique<WindowFront>(window, std::make_unique<window::Blit>(window));
}

}  // namespace velmora
