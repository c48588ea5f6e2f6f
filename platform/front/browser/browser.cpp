// Browser front end: the virtual PC on a web page (the WebAssembly build).
//
// Needs: the page's script (page/velmora-page.js, reached through
// page_library.js) and a build whose waits can suspend the program: JSPI
// where the browser has it, else Asyncify. No special server headers.
// Shows: the current mode on the page's canvas at 4:3, sharp pixels, scaled
// to the page. Mode 13h goes as indices and colour registers, so a palette
// change sends 768 bytes and the GPU looks the colours up (where WebGL runs
// in software the page's 2D canvas does it instead); every other picture is
// composed here, and only its changed rows are sent. The text screen is also
// written to the page as text (an accessible live region).
// Time: the machine keeps its own clock; each wait is a suspension that gives
// the browser its turn. While the program waits for input nothing runs but
// the cursor's blink. A hidden page stops the machine; it goes on where it
// was when the page is shown again.
// With an input script (VELMORA_INPUT) it runs with the headless front end's
// semantics (machine time only, the same run every time) and still shows
// every frame: that is how the page is compared with native snapshots.
// Cannot: snapshots and GIF recording (no libpng or giflib in this build; the
// page saves the canvas and records video itself); the magnifier, inspector
// and help; keys the browser keeps for itself (Ctrl+W, Ctrl+T, Ctrl+N,
// Ctrl+F5), Ctrl+letter codes and characters outside ASCII; hide the host's
// pointer over the driver's.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "browser_input.hpp"
#include "page_calls.hpp"
#include "teaching_controls.hpp"
#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/frame.hpp"
#include "velmora/pc/front_ends.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// The VGA blinks the text cursor on a 16-frame cycle: 8 frames on, 8 off.
constexpr std::uint64_t cursorHalfPeriod = 8;
// Waiting for input in a graphics mode wakes this often: well inside the
// machine's 250 ms resynchronisation threshold.
constexpr int idleFramesInGraphics = 12;
// How long a press or release stands before the next input is taken (machine
// time): two frames.
constexpr RetraceClock::Nanos buttonHold = 30'000'000;
// A scripted run gives the browser its turn this often.
constexpr auto scriptedYieldInterval = std::chrono::milliseconds(30);

class BrowserFront final : public FrontEnd {
public:
    explicit BrowserFront(std::unique_ptr<FrontEnd> scripted) : scripted_(std::move(scripted)) {}

    const char* name() const override { return "browser"; }
    bool realTime() const override { return !scripted_; }

    void present(Machine& m) override {
        draw(m);
        if (scripted_ && Clock::now() - lastYield_ > scriptedYieldInterval) {
            velmora_page_wait(0);
            lastYield_ = Clock::now();
        }
    }

    void pump(Machine& m) override {
        takePageInput(m);
        if (scripted_) scripted_->pump(m);
        if (m.paused() != pausedShown_) {
            pausedShown_ = m.paused();
            velmora_page_paused(pausedShown_);
        }
    }

    void sleepUntil(Machine& m, RealTime until) override {
        auto left = until - Clock::now();
        if (left > std::chrono::nanoseconds(0))
            velmora_page_wait(int(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        pump(m);
    }

    bool awaitInput(Machine& m) override {
        if (scripted_) return scripted_->awaitInput(m);
        // Sleep until the picture next changes by itself (the cursor's blink)
        // or input arrives, whichever is first; then let the machine catch up
        // with the time that passed, without a wake-up for each frame.
        RetraceClock& clock = m.clock();
        const RetraceClock::Nanos t0 = m.now();
        const std::int64_t frames = m.mode() == VideoMode::Text80x25
                                        ? std::int64_t(cursorHalfPeriod - m.framesShown() % cursorHalfPeriod)
                                        : idleFramesInGraphics;
        const RetraceClock::Nanos target = clock.frameStart(clock.frameAt(t0) + frames);
        const auto entered = Clock::now();
        velmora_page_wait_input(int((target - t0 + 999'999) / 1'000'000));
        const auto passed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - entered).count();
        m.advanceTo(std::min(target, t0 + passed));
        return true;
    }

    bool inputEnded(const Machine& m) const override { return scripted_ && scripted_->inputEnded(m); }
    void consoleText(std::string_view s) override {
        if (scripted_) scripted_->consoleText(s);
    }
    void close(Machine& m) override {
        // The screen as the program left it, for whoever looks at the page
        // last; no cursor blinks once the program has ended.
        draw(m, false);
        if (scripted_) scripted_->close(m);
    }

private:
    void takePageInput(Machine& m) {
        // After a press or a release the rest waits a while, so that a
        // program that looks at the mouse once a frame sees a quick tap too.
        if (m.clock().now() < heldUntil_) return;
        std::int32_t events[4 * 32];
        int n;
        while ((n = velmora_page_poll(events, 32)) > 0) {
            for (int i = 0; i < n; ++i) apply(m, events + 4 * i);
            if (m.clock().now() < heldUntil_) return;
        }
    }

    void apply(Machine& m, const std::int32_t* e) {
        switch (e[0]) {
        case browser::KeyEvent:
            if (scripted_) break;  // the script is the only keyboard
            if (e[1] & 0x100) m.keys().pushExtended(ExtendedKey(e[1] & 0xFF));
            else m.keys().push(std::uint8_t(e[1]));
            break;
        case browser::PointerEvent: {
            if (scripted_) break;
            // The mouse driver's grid: text mode counts 640x200, the graphics
            // modes their own pixels.
            const int gw = m.mode() == VideoMode::Text80x25 ? 640 : m.width();
            const int gh = m.mode() == VideoMode::Text80x25 ? 200 : m.height();
            const int x = std::clamp(int((std::int64_t(e[1]) * gw) >> 16), 0, gw - 1);
            const int y = std::clamp(int((std::int64_t(e[2]) * gh) >> 16), 0, gh - 1);
            m.mouse().setPosition(x, y);
            if (e[3] != m.mouse().buttons()) heldUntil_ = m.clock().now() + buttonHold;
            m.mouse().setButton(0, e[3] & 1);
            m.mouse().setButton(1, e[3] & 2);
            break;
        }
        case browser::CommandEvent: browser::applyCommand(m, browser::Command(e[1])); break;
        default: break;
        }
    }

    void draw(Machine& m, bool blinking = true) {
        const bool pointer = m.mouse().visible() && m.mode() != VideoMode::Text80x25;
        const bool cursorOn = blinking && m.framesShown() / cursorHalfPeriod % 2 == 0;
        if (m.mode() == VideoMode::Mode13h && !pointer) drawIndexed(m);
        else drawComposed(m, pointer, cursorOn);
        mirrorText(m);
    }

    // Only what changed goes to the page: the indices, the palette, or both.
    void drawIndexed(Machine& m) {
        const std::uint8_t* window = m.windowBytes().data();
        std::array<std::uint8_t, 768> palette;
        for (int i = 0; i < 256; ++i) {
            const Rgb6& c = m.registers()[i];
            palette[3 * i] = expand6(c.r), palette[3 * i + 1] = expand6(c.g), palette[3 * i + 2] = expand6(c.b);
        }
        const bool fresh = !showingIndexed_;
        const bool indicesChanged = fresh || std::memcmp(window, indices_.data(), indices_.size()) != 0;
        const bool paletteChanged = fresh || palette != palette_;
        if (indicesChanged) std::memcpy(indices_.data(), window, indices_.size());
        if (paletteChanged) palette_ = palette;
        if (indicesChanged || paletteChanged)
            velmora_page_show_indexed(indicesChanged ? indices_.data() : nullptr,
                                      paletteChanged ? palette_.data() : nullptr);
        showingIndexed_ = true;
        composedState_.clear();
    }

    void drawComposed(Machine& m, bool pointer, bool cursorOn) {
        describe(m, pointer, cursorOn, state_);
        if (!showingIndexed_ && state_ == composedState_) return;
        state_.swap(composedState_);
        const bool whole = showingIndexed_;
        showingIndexed_ = false;
        composeFrame(m, frame_, cursorOn);
        const std::size_t n = frame_.pixels.size();
        const int w = frame_.width, h = frame_.height;
        const bool resized = whole || rgba_.size() != n * 4 || shownWidth_ != w;
        rgba_.resize(n * 4);
        shownWidth_ = w;
        // Only the rows that changed go to the page: a blink is two rows.
        int first = h, end = 0;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = frame_.pixels.data() + std::size_t(y) * w;
            std::uint8_t* out = rgba_.data() + std::size_t(y) * w * 4;
            bool changed = resized;
            for (int x = 0; x < w; ++x, out += 4) {
                const std::uint8_t r = std::uint8_t(row[x] >> 16), g = std::uint8_t(row[x] >> 8), b = std::uint8_t(row[x]);
                if (!changed && out[0] == r && out[1] == g && out[2] == b) continue;
                out[0] = r, out[1] = g, out[2] = b, out[3] = 255;
                changed = true;
            }
            if (changed) first = std::min(first, y), end = y + 1;
        }
        if (first < end) velmora_page_show_rgba(rgba_.data(), w, h, first, end);
    }

    // Everything a composed picture depends on, as bytes: far cheaper to
    // compare than composing the picture again.
    static void describe(const Machine& m, bool pointer, bool cursorOn, std::vector<std::uint8_t>& out) {
        out.clear();
        auto add = [&](const void* p, std::size_t n) {
            auto b = static_cast<const std::uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        const int head[] = {int(m.mode()), pointer, pointer ? m.mouse().x() : 0, pointer ? m.mouse().y() : 0};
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
            for (int r = 0; r < TextScreen::rows; ++r)
                for (int c = 0; c < TextScreen::cols; ++c) {
                    out.push_back(t.cell(r, c).ch);
                    out.push_back(t.cell(r, c).attr);
                }
            const int cursor[] = {t.cursorRow(), t.cursorCol(), cursorOn};
            add(cursor, sizeof cursor);
            break;
        }
        }
    }

    // The text screen for screen readers and copying: its rows as text,
    // trailing blanks removed, sent when they change.
    void mirrorText(const Machine& m) {
        // Nothing to do while the cells and the mode are as they were.
        cells_.assign(1, std::uint8_t(m.mode()));
        if (m.mode() == VideoMode::Text80x25)
            for (int r = 0; r < TextScreen::rows; ++r)
                for (int c = 0; c < TextScreen::cols; ++c) cells_.push_back(m.text().cell(r, c).ch);
        if (cells_ == cellsShown_) return;
        cellsShown_.swap(cells_);
        text_.clear();
        if (m.mode() == VideoMode::Text80x25) {
            const TextScreen& t = m.text();
            for (int r = 0; r < TextScreen::rows; ++r) {
                std::string row;
                for (int c = 0; c < TextScreen::cols; ++c) row += fonts::cp437ToUtf8(t.cell(r, c).ch);
                row.erase(row.find_last_not_of(' ') + 1);
                text_ += row;
                text_ += '\n';
            }
        }
        if (text_ == textShown_) return;
        textShown_ = text_;
        velmora_page_text(textShown_.data(), int(textShown_.size()));
    }

    std::unique_ptr<FrontEnd> scripted_;
    Clock::time_point lastYield_ = Clock::now();
    bool pausedShown_ = false;
    RetraceClock::Nanos heldUntil_ = 0;
    bool showingIndexed_ = false;
    std::array<std::uint8_t, 64000> indices_{};
    std::array<std::uint8_t, 768> palette_{};
    std::vector<std::uint8_t> state_, composedState_;
    RgbFrame frame_;
    std::vector<std::uint8_t> rgba_;
    int shownWidth_ = 0;
    std::vector<std::uint8_t> cells_, cellsShown_;
    std::string text_, textShown_ = "\x01";  // never a real screen: the first one is sent
};

}  // namespace

std::unique_ptr<FrontEnd> makeBrowser(std::unique_ptr<FrontEnd> scripted) {
    return std::make_unique<BrowserFront>(std::move(scripted));
}

}  // namespace velmora
