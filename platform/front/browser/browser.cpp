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
// written to the page as text (its reading view and what its live region
// says), with the key waits that count a graphics picture's steps.
// The text cursor is an element of the page's own over the canvas, which
// blinks it (a blink costs no new picture).
// Time: the machine keeps its own clock; each wait is a suspension that gives
// the browser its turn. While the program waits for input nothing runs. A
// hidden page stops the machine; it goes on where it was when the page is
// shown again. A program that redraws a still picture every frame wakes the
// page every few frames, or at once for input; where the browser composites
// in software (no GPU), where a shown frame costs it several milliseconds of
// CPU, every wait spans a few frames and only the last of those that came
// due together is shown, except while the page records (a recording has
// every frame; velmora/present/idle_waits.hpp): machine time stays
// the machine's, and input reaches the program at the first frame after it
// came, as always.
// Settings: the page's address holds them (?speed=max is VELMORA_SPEED=max),
// read and checked by the same settings reading as everywhere else.
// Teaching aids: the one key table's keys work them, and the page makes a
// button for each line of the table; the status line, the help, the details
// and the inspector are text on the page, the magnifier a small canvas of its
// own. Screenshots and recordings are the page's: the browser's own PNG
// encoder and video recorder, saved as downloads.
// With an input script (VELMORA_INPUT) the page shows a run on machine time
// (velmora/present/machine_time.hpp, as headless runs it: the same run every
// time) and still shows every frame: that is how the page is compared with
// native snapshots. The script is then the only input; the page's keys,
// pointer and buttons wait. What to show, where a key goes and how long a key
// wait sleeps are the run's Presentation's, as in every front end.
// Cannot: snapshots and GIF recording (no libpng or giflib in this build:
// asking for them is refused up front); keys the browser keeps for itself
// (Ctrl+W, Ctrl+T, Ctrl+N, Ctrl+F5, often F11 and F12), Ctrl+letter codes and
// characters outside ASCII; hide the host's pointer over the driver's.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "browser_input.hpp"
#include "page_calls.hpp"
#include "velmora/fonts/cp437.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/present/idle_waits.hpp"
#include "velmora/present/machine_time.hpp"
#include "velmora/present/presentation.hpp"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// How long a press or release stands before the next input is taken (machine
// time): two frames.
constexpr RetraceClock::Nanos buttonHold = 30'000'000;
// A run on machine time gives the browser its turn this often.
constexpr auto scriptedYieldInterval = std::chrono::milliseconds(30);
// Where the browser composites in software, one frame in this many is shown:
// there each shown frame costs the browser about 6 ms of CPU over its
// processes (the title at 70 frames a second took a third of a core), and
// 17.5 frames a second still show the motion.
constexpr int softwareFramesPerShow = 4;
// While paused nothing changes by itself but the status line's notices: the
// page sleeps this long at a time unless input comes.
constexpr auto pausedNap = std::chrono::milliseconds(200);

// The page keeps the time and brings the input, or else the run is on
// machine time with its input script (velmora/present/machine_time.hpp):
// then the page shows it and gives the browser its turn, and its own keys,
// pointer and buttons wait.
bool pageRun(Machine& m) { return m.front().realTime(); }

// A short label for a page button of each command; the key and what it does
// come from the key table.
struct AidButton {
    Command command;
    const char* id;
    const char* label;
};
constexpr AidButton aidButtons[] = {
    {Command::Help, "help", "Help"},
    {Command::Magnifier, "magnifier", "Magnifier"},
    {Command::Screenshot, "screenshot", "Screenshot"},
    {Command::PauseOrResume, "pause", "Pause"},
    {Command::StepPixel, "step-pixel", "Step a pixel"},
    {Command::StepFrame, "step-frame", "Step a frame"},
    {Command::StepBack, "step-back", "Step back"},
    {Command::FastForward, "fast-forward", "Fast-forward"},
    {Command::Record, "record", "Record"},
    {Command::Slower, "slower", "Slower"},
    {Command::Faster, "faster", "Faster"},
};

std::string joined(const std::vector<std::string>& lines, bool cp437) {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += '\n';
        if (!cp437) out += line;
        else
            for (char c : line) out += fonts::cp437ToUtf8(std::uint8_t(c));
    }
    return out;
}

// The help as the page has it: the page saves its recording as a video, and
// Ctrl+C there copies text, so the tab is the way out.
constexpr HelpFacts pageHelp{.ending = "closing the tab ends the program", .recordingFile = "velmora-NNNN.webm"};

// The magnifier's zoom alone, the window's look; the inspector's lines go to
// the page as text.
constexpr int magnifierCell = 12;
constexpr int magnifierSide = zoomSpan * magnifierCell + 1;

class BrowserFront final : public FrontEnd {
public:
    // A script's keys work the aids as the keyboard's do.
    void scriptKey(Machine& m, std::uint8_t scanCode) override { present_.extendedKey(m, ExtendedKey(scanCode)); }
    BrowserFront() : present_(pageHelp) {
        idle_.wakeEvery(framesPerShow_);
        present_.aids().saveThroughHost({
            .screenshot =
                [this] {
                    const std::string name = nextName(".png");
                    velmora_page_screenshot(name.c_str());
                    return name;
                },
            .startRecording =
                [this] {
                    const std::string name = nextName(".webm");
                    velmora_page_record(name.c_str());
                    idle_.wakeEvery(1);  // a recording has every frame
                    return name;
                },
            .stopRecording =
                [this] {
                    velmora_page_record(nullptr);
                    idle_.wakeEvery(framesPerShow_);
                },
        });
    }

    const char* name() const override { return "browser"; }
    bool realTime() const override { return true; }

    void open(Machine& m) override {
        for (const KeyBinding& b : keyTable()) {
            const AidButton* button = std::find_if(std::begin(aidButtons), std::end(aidButtons),
                                                   [&](const AidButton& a) { return a.command == b.command; });
            const bool known = button != std::end(aidButtons);
            const std::string what = whatItDoes(b, pageHelp);
            velmora_page_aid(int(b.command), known ? button->id : b.keyName, known ? button->label : what.c_str(),
                             b.keyName, what.c_str());
        }
        if (pageRun(m)) present_.aids().notice(startHint(), Clock::now());
    }

    void present(Machine& m) override {
        // Frames that came due together are shown as their last one.
        if (idle_.laterFrameDue(m)) return;
        bool shown = draw(m);
        if (pageRun(m)) shown = showOverlay(m) || shown;  // a scripted run has no aids to show
        idle_.presented(shown);
        if (!pageRun(m) && Clock::now() - lastYield_ > scriptedYieldInterval) {
            velmora_page_wait(0);
            lastYield_ = Clock::now();
        }
    }

    void pump(Machine& m) override {
        // Input that came while frames were slept through waits for the
        // first frame after it came.
        if (idle_.holdingInput(m) && !m.paused()) return;
        takePageInput(m);
        if (m.paused() != pausedShown_) {
            pausedShown_ = m.paused();
            velmora_page_paused(pausedShown_);
        }
    }

    void sleepUntil(Machine& m, RealTime until) override {
        if (m.paused() && !m.stepPending() && pageRun(m)) {
            // Standing still: asleep until input comes or a notice may run out.
            velmora_page_wait_input(millisecondsUntil(std::max(until, Clock::now() + pausedNap)));
            pump(m);
            return;
        }
        // Asleep until input may have come (none is taken yet) or some
        // frames are due; those that are then run first.
        const RealTime longer = pageRun(m) ? idle_.waitUntil(m, until) : until;
        if (longer > until) {
            velmora_page_wait_input(millisecondsUntil(longer));
            if (idle_.woke(m, until, Clock::now())) return;
        }
        if (until > Clock::now()) velmora_page_wait(millisecondsUntil(until));
        pump(m);
    }

    bool awaitInput(Machine& m) override {
        // Sleep until input arrives or a while has passed, whichever is
        // first; then let the machine catch up with the time that passed,
        // without a wake-up for each frame. The page blinks the cursor
        // itself: nothing else changes by itself.
        idle_.catchUp(m);
        const RetraceClock::Nanos t0 = m.now();
        const RetraceClock& clock = m.clock();
        const RetraceClock::Nanos target = clock.frameStart(clock.frameAt(t0) + Presentation::quietFrames);
        const auto entered = Clock::now();
        velmora_page_wait_input(int((target - t0 + 999'999) / 1'000'000));
        const auto passed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - entered).count();
        m.advanceTo(std::min(target, t0 + passed));
        return true;
    }

    void close(Machine& m) override {
        // The screen as the program left it, for whoever looks at the page
        // last; no cursor blinks once the program has ended.
        draw(m, false);
    }

private:
    static int millisecondsUntil(RealTime t) {
        const auto left = t - Clock::now();
        return left > std::chrono::nanoseconds(0) ? int(std::chrono::ceil<std::chrono::milliseconds>(left).count()) : 0;
    }

    void takePageInput(Machine& m) {
        // After a press or a release the rest waits a while, so that a
        // program that looks at the mouse once a frame sees a quick tap too.
        // Not while paused: machine time stands still then, and the rest
        // (Resume among it) would wait for ever; the driver keeps the press.
        auto waiting = [&] { return !m.paused() && m.clock().now() < heldUntil_; };
        if (waiting()) return;
        std::int32_t events[4 * 32];
        int n;
        while ((n = velmora_page_poll(events, 32)) > 0) {
            for (int i = 0; i < n; ++i) apply(m, events + 4 * i);
            if (waiting()) return;
        }
    }

    void apply(Machine& m, const std::int32_t* e) {
        switch (e[0]) {
        case browser::KeyEvent:
            if (!pageRun(m)) break;  // the script is the only keyboard
            if (!(e[1] & 0x100)) present_.key(m, std::uint8_t(e[1]));
            else if (present_.extendedKey(m, ExtendedKey(e[1] & 0xFF)) != Command::None) showOverlay(m);
            break;
        case browser::PointerEvent: {
            if (!pageRun(m)) break;
            pointerX_ = e[1], pointerY_ = e[2];
            const auto [x, y] = pointedPixel(m);
            present_.pointer(m, x, y);
            if (e[3] != m.mouse().buttons()) heldUntil_ = m.clock().now() + buttonHold;
            present_.buttons(m, e[3]);
            break;
        }
        case browser::CommandEvent:
            if (!pageRun(m)) break;
            for (const KeyBinding& b : keyTable())
                if (int(b.command) == e[1]) press(m, b.command);
            break;
        default: break;
        }
    }

    void press(Machine& m, Command c) {
        present_.command(m, c);
        showOverlay(m);
    }

    // The picture pixel under the pointer (the middle before it is seen).
    std::pair<int, int> pointedPixel(const Machine& m) const {
        const auto [pw, ph] = modeSize(m.mode());
        const int px = pointerX_ < 0 ? pw / 2 : int((std::int64_t(pointerX_) * pw) >> 16);
        const int py = pointerY_ < 0 ? ph / 2 : int((std::int64_t(pointerY_) * ph) >> 16);
        return {std::clamp(px, 0, pw - 1), std::clamp(py, 0, ph - 1)};
    }

    // velmora-NNNN, counted for this page: the downloads folder is the browser's.
    std::string nextName(const char* extension) {
        char name[32];
        std::snprintf(name, sizeof name, "velmora-%04d%s", ++filesSaved_, extension);
        return name;
    }

    // The aids' overlay, sent when it changed (true then); the magnifier
    // looks at the picture pixel under the pointer (the middle before the
    // pointer is seen).
    bool showOverlay(Machine& m) {
        const auto [px, py] = pointedPixel(m);
        present_.aids().pointAt(px, py);
        Overlay o = present_.overlay(m);
        bool sent = false;
        if (!overlayShown_ || o != *overlayShown_) {
            velmora_page_overlay(o.status.c_str(), joined(o.details, false).c_str(),
                                 joined(o.inspector, true).c_str(), joined(o.help, false).c_str());
            overlayShown_ = std::move(o);
            sent = true;
        }
        if (!present_.aids().magnifierOn()) {
            if (magnifierShown_) velmora_page_magnifier(nullptr, 0, 0), sent = true;
            magnifierShown_ = false;
            return sent;
        }
        Magnifier place;
        place.cell = magnifierCell;
        place.panel = place.zoom = {0, 0, magnifierSide, magnifierSide};
        place.textX = place.textY = magnifierSide;  // no text in the picture
        MagnifierView view = present_.magnifier(m, place);
        view.text = {};
        if (magnifierShown_ && view == magnifierView_) return sent;
        std::vector<std::uint32_t> pixels;
        drawMagnifier(view, pixels);
        magnifierRgba_.resize(pixels.size() * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            magnifierRgba_[4 * i] = std::uint8_t(pixels[i] >> 16);
            magnifierRgba_[4 * i + 1] = std::uint8_t(pixels[i] >> 8);
            magnifierRgba_[4 * i + 2] = std::uint8_t(pixels[i]);
            magnifierRgba_[4 * i + 3] = 255;
        }
        velmora_page_magnifier(magnifierRgba_.data(), magnifierSide, magnifierSide);
        magnifierView_ = std::move(view);
        magnifierShown_ = true;
        return true;
    }

    // True when anything new went to the page.
    bool draw(Machine& m, bool blinking = true) {
        const bool pointer = m.mouse().visible() && m.mode() != VideoMode::Text80x25;
        bool sent = true;
        // The picture as the shared screen picture makes it, once it changed
        // (in the text mode, also when the cursor blinks).
        if (m.mode() == VideoMode::Mode13h && !pointer) {
            // Mode 13h goes as indices and colours, each only when it changed
            // (a palette rotation sends 768 bytes): it tells them apart itself.
            present_.forgetPicture();
            if (!drawIndexed(m)) return false;
        } else {
            // Without the cursor: the page blinks that itself.
            bool changed = false;
            const RgbFrame& frame = present_.picture(m, &changed, false);
            if (changed || showingIndexed_) drawComposed(frame);
            else sent = false;
        }
        sent = showCursor(m, blinking) || sent;
        return mirrorText(m) || sent;
    }

    bool showCursor(const Machine& m, bool blinking) {
        const TextScreen& t = m.text();
        const bool on = blinking && m.mode() == VideoMode::Text80x25;
        const int row = on ? t.cursorRow() : -1, col = on ? t.cursorCol() : 0;
        const int rgb = on ? int(rgb888(defaultTextPalette()[t.cell(row, col).attr & 0x0F])) : 0;
        if (row == cursorShown_[0] && col == cursorShown_[1] && rgb == cursorShown_[2]) return false;
        cursorShown_ = {row, col, rgb};
        velmora_page_cursor(row, col, rgb);
        return true;
    }

    // Only what changed goes to the page: the indices, the palette, or both;
    // false when nothing did. Compared in the machine's own memory and
    // registers, which costs far less than making the picture; what is sent
    // is the screen picture's.
    bool drawIndexed(const Machine& m) {
        const bool fresh = !showingIndexed_;
        const bool indicesChanged =
            fresh || std::memcmp(m.displayMemory().data(), indices_.data(), indices_.size()) != 0;
        const bool paletteChanged =
            fresh || std::memcmp(m.registers().all().data(), registersShown_.data(), sizeof registersShown_) != 0;
        if (!indicesChanged && !paletteChanged) return false;
        std::memcpy(registersShown_.data(), m.registers().all().data(), sizeof registersShown_);
        screenImage(m, image_);
        std::memcpy(indices_.data(), image_.pixels.data(), indices_.size());
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) palette_[3 * i + k] = image_.palette[i][k];
        velmora_page_show_indexed(indicesChanged ? indices_.data() : nullptr, paletteChanged ? palette_.data() : nullptr);
        showingIndexed_ = true;
        return true;
    }

    void drawComposed(const RgbFrame& frame) {
        const bool whole = showingIndexed_;
        showingIndexed_ = false;
        const std::size_t n = frame.pixels.size();
        const int w = frame.width, h = frame.height;
        const bool resized = whole || rgba_.size() != n * 4 || shownWidth_ != w;
        rgba_.resize(n * 4);
        shownWidth_ = w;
        // Only the rows that changed go to the page: a blink is two rows.
        int first = h, end = 0;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = frame.pixels.data() + std::size_t(y) * w;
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

    // The text screen for screen readers and copying: its rows as text,
    // trailing blanks removed, sent when they change (true then).
    bool mirrorText(const Machine& m) {
        // Nothing to do while the cells and the mode are as they were.
        cells_.assign(1, std::uint8_t(m.mode()));
        // A graphics picture's steps are its key waits.
        const int waits = int(m.keyWaits());
        if (m.mode() != VideoMode::Text80x25) cells_.insert(cells_.end(), {std::uint8_t(waits), std::uint8_t(waits >> 8)});
        if (m.mode() == VideoMode::Text80x25)
            for (int r = 0; r < TextScreen::rows; ++r)
                for (int c = 0; c < TextScreen::cols; ++c) cells_.push_back(m.text().cell(r, c).ch);
        if (cells_ == cellsShown_) return false;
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
        if (text_ == textShown_ && waits == waitsShown_) return false;
        textShown_ = text_;
        waitsShown_ = waits;
        velmora_page_text(textShown_.data(), int(textShown_.size()), waits);
        return true;
    }

    Presentation present_;
    // One frame in this many is shown while nothing is recorded.
    const int framesPerShow_ = velmora_page_drawn_in_software() ? softwareFramesPerShow : 1;
    IdleWaits idle_;
    std::array<int, 3> cursorShown_{-2, 0, 0};  // row (-1 none), column, colour as the page has them
    Clock::time_point lastYield_ = Clock::now();
    bool pausedShown_ = false;
    RetraceClock::Nanos heldUntil_ = 0;
    std::int32_t pointerX_ = -1, pointerY_ = -1;  // over the picture, in 1/65536; -1: not seen yet
    int filesSaved_ = 0;
    std::optional<Overlay> overlayShown_;
    bool magnifierShown_ = false;
    MagnifierView magnifierView_{};
    std::vector<std::uint8_t> magnifierRgba_;
    std::array<Rgb6, 256> registersShown_{};
    bool showingIndexed_ = false;
    IndexedImage image_;
    std::array<std::uint8_t, 64000> indices_{};
    std::array<std::uint8_t, 768> palette_{};
    std::vector<std::uint8_t> rgba_;
    int shownWidth_ = 0;
    std::vector<std::uint8_t> cells_, cellsShown_;
    int waitsShown_ = -1;
    std::string text_, textShown_ = "\x01";  // never a real screen: the first one is sent
};

}  // namespace

bool browserBuilt() { return true; }

std::unique_ptr<FrontEnd> makeBrowser(std::optional<InputScript> script, std::string*) {
    if (script) return onMachineTime(std::make_unique<BrowserFront>(), scriptInput(std::move(*script)));
    return std::make_unique<BrowserFront>();
}

const char* pageSetting(const char* name) {
    // Kept for the whole run: the settings reading holds on to what it is given.
    static std::map<std::string, std::string> read;
    char value[4096];
    const int n = velmora_page_setting(name, value, int(sizeof value));
    if (n < 0) return nullptr;
    return read.insert_or_assign(name, std::string(value, std::size_t(n))).first->second.c_str();
}

}  // namespace velmora
