// Terminal front end: the virtual PC in the terminal it was started from.
//
// Needs: standard input and output on a terminal (POSIX termios) that takes
// xterm's sequences, UTF-8 and 24-bit colour: xterm, the VTE terminals,
// kitty, Alacritty, WezTerm, iTerm2, tmux and screen-likes that pass them on.
// Shows: the whole display in the alternate screen. Text mode as coloured
// characters (CP437 as Unicode), the machine's cursor at its cell; the
// graphics modes as half-block pixels in 24-bit colour, 4:3, as large as the
// terminal allows, redrawn on resize. Where the terminal takes palette
// entries (OSC 4: tmux, xterm, the VTE terminals, kitty, foot, WezTerm;
// asked at the start, palette_probe), the 320x200 mode's cells name colour
// indices and the colour registers are set as the terminal's palette
// (terminal_palette), so that a palette animation sends the entries that
// changed rather than every cell; the terminal's own palette comes back
// (OSC 104) wherever the terminal is given back. Where the terminal shows
// pixels (kitty's graphics protocol or sixel, asked at the start:
// pixel_protocol), a graphics picture is one image of real pixels, 4:3 and as
// large as fits above the status line, and the status line says how large a
// terminal shows every pixel when it is smaller; while the help or the
// details stand over the picture it is half-blocks again, so that they can.
// Each frame sends only the cells that
// changed (cell_painter), and nothing at all while the picture stands still,
// so a program waiting at a key costs next to no CPU; once the picture has
// stood still for half a second, the host wakes every few frames, or at once
// for input (velmora/present/idle_waits.hpp). A terminal slower than
// the frames never holds the machine back: frames go out while it runs on,
// and those that come while one is still going out are dropped
// (terminal_writer).
// Input: keys and their escape sequences become PC key codes
// (input_decoder); the mouse, through SGR mouse reports, drives the mouse
// driver in the current mode's pixels. Ctrl-C ends the program (status 130).
// Teaching aids: every event goes to the run's Presentation (deliver), which
// sends the keys of the one key table (velmora/present/teaching_aids.hpp) to
// the aids, never the program, and the rest to the machine; the status line,
// its details and the help panel it hands back are drawn over the bottom
// rows and the middle (overlay). A hint says how to open the help for the first
// seconds of a run.
// The terminal is given back as it was found on every way out: the end,
// exit(), Ctrl-C, every signal that ends a process, crashes (host_terminal);
// and for the time of a stop: Ctrl-Z gives it back, fg takes it again and
// draws the whole screen anew (job_control).
// Cannot: show every pixel of a mode unless the terminal is large (320x200
// needs 320x120 cells; smaller, each dot is the average of the pixels it
// covers); show the text screen in fewer than 80x25 cells (it says so
// instead); tell modified keys apart (Ctrl-Up is Up, Alt-x is Esc then x) or
// give the PC's Alt codes; give the program Ctrl-C, Ctrl-Z or Ctrl-\ as
// keys (they stay the shell's signals); blink text; show glyphs of which the
// terminal's font takes two cells.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "cell_painter.hpp"
#include "host_terminal.hpp"
#include "input_decoder.hpp"
#include "palette_probe.hpp"
#include "pixel_protocol.hpp"
#include "picture.hpp"
#include "deliver.hpp"
#include "overlay.hpp"
#include "terminal_palette.hpp"
#include "terminal_writer.hpp"
#include "velmora/front/front_ends.hpp"
#include "velmora/outputs/run_outputs.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/present/idle_waits.hpp"
#include "velmora/present/pacing_report.hpp"

namespace velmora {

namespace {

bool recording(const Machine& m) {
    const RunOutputs* outputs = RunOutputs::find(m);
    return outputs && outputs->recording();
}

using namespace terminal;
using Clock = std::chrono::steady_clock;

// A key's escape sequence arrives in one piece; an ESC with nothing after it
// for this long was the Esc key.
constexpr auto escapeWait = std::chrono::milliseconds(40);
constexpr auto pumpInterval = std::chrono::milliseconds(1);

class TerminalFront final : public FrontEnd {
public:
    // A script's keys work the aids as the keyboard's do.
    void scriptKey(Machine& m, std::uint8_t scanCode) override { present_.extendedKey(m, ExtendedKey(scanCode)); }
    const char* name() const override { return "terminal"; }
    SignalSafeRestore restoreOnSignal() const override { return giveTerminalBack; }
    bool realTime() const override { return true; }

    void open(Machine&) override {
        takeTerminal();
        paletteEntries_ = terminalTakesPalette(typedMeanwhile_);
        pixels_ = askTerminal(typedMeanwhile_);
        terminalSize(cols_, rows_);
        painter_.reset(cols_, rows_);
        writer_.openTerminal();
        TeachingAids& aids = present_.aids();
        aids.report = [](const std::string&) {};  // the status line says it; standard error is this screen
        aids.notice(startHint(), Clock::now());
    }

    void present(Machine& m) override { idle_.presented(draw(m)); }

    void pump(Machine& m) override {
        // The machine asks several times a frame (a program polling the
        // mouse asks at every look); a millisecond more for a key is never
        // felt, and each look is a system call.
        const auto now = Clock::now();
        if (now - lastLook_ < pumpInterval || idle_.holdingInput(m)) return;
        lastLook_ = now;
        if (!typedMeanwhile_.empty()) {
            // Typed while the terminal was asked about its palette.
            events_.clear();
            decoder_.feed(typedMeanwhile_, events_);
            typedMeanwhile_.clear();
            apply(m);
        }
        pollfd in{0, POLLIN, 0};
        while (!inputGone_ && ::poll(&in, 1, 0) > 0) readInput(m);
        escapeExpired(m);
        writer_.flush();
    }

    void sleepUntil(Machine& m, RealTime until) override {
        // Over a still picture, asleep until input or a resize may have come
        // (none is taken yet) or some frames are due; those that are then
        // run first. Not while an Esc waits for the rest of its sequence or
        // a frame is still going out.
        const RealTime longer = idle_.waitUntil(m, until, &present_);
        if (longer > until && !decoder_.holding() && writer_.waitFd() < 0) {
            waitForInput(longer);
            if (idle_.woke(m, until, Clock::now())) return;
        }
        // ppoll() sleeps in the kernel until a key, a resize or the deadline:
        // time passing costs no CPU.
        while (true) {
            const auto now = Clock::now();
            if (now >= until) break;
            auto wake = until;
            if (decoder_.holding() && lastInput_ + escapeWait < wake) wake = lastInput_ + escapeWait;
            // And, while a frame is still going out, until the terminal has
            // room, once the room has had a moment to add up.
            int out = writer_.waitFd();
            const auto gathered = writer_.lastWrite() + TerminalWriter::gatherRoom;
            if (out >= 0 && now < gathered) {
                out = -1;
                if (gathered < wake) wake = gathered;
            }
            const timespec timeout = timeoutTo(wake, now);
            pollfd fds[3] = {{inputGone_ ? -1 : 0, POLLIN, 0}, {resizeSignalFd(), POLLIN, 0}, {out, POLLOUT, 0}};
            if (::ppoll(fds, 3, &timeout, nullptr) > 0) {
                if (fds[0].revents) readInput(m);
                if (fds[1].revents && takeResize()) {
                    resizeSeen_ = true;
                    writer_.drop();  // for the old screen: the next frame is drawn whole
                }
                if (fds[2].revents) writer_.flush();
            }
            escapeExpired(m);
        }
    }

    bool awaitInput(Machine& m) override {
        idle_.catchUp(m);
        return !inputGone_ && FrontEnd::awaitInput(m);
    }
    bool inputEnded(const Machine&) const override { return inputGone_; }
    void close(Machine&) override {
        writer_.close();
        giveTerminalBack();
    }

private:
    // To the nanosecond: a timeout rounded up to the millisecond would start
    // every frame up to a millisecond late.
    static timespec timeoutTo(Clock::time_point wake, Clock::time_point now) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count();
        return {time_t(ns / 1000000000), long(ns % 1000000000)};
    }

    // Until a key or a resize may be there, or `until`; takes neither.
    void waitForInput(Clock::time_point until) {
        const auto now = Clock::now();
        if (now >= until) return;
        const timespec timeout = timeoutTo(until, now);
        pollfd fds[2] = {{inputGone_ ? -1 : 0, POLLIN, 0}, {resizeSignalFd(), POLLIN, 0}};
        ::ppoll(fds, 2, &timeout, nullptr);
    }

    // Shows the frame; true when it showed anything new (or could not tell).
    bool draw(Machine& m) {
        if (takeResize() || resizeSeen_) {
            // Even at the same size, the terminal may have reflowed what it
            // held; and the frame still going out, if any, is cut short.
            resizeSeen_ = false;
            writer_.drop();
            terminalSize(cols_, rows_);
            painter_.reset(cols_, rows_);
            palette_.forget();
            present_.forgetPicture();
        }
        // While the terminal still takes the last frame, this one is dropped
        // and the machine runs on; the next frame drawn shows the newest
        // picture, as the change is only taken in below.
        writer_.flush();
        if (writer_.busy()) return true;
        const auto start = Clock::now();
        // The status line can change (a step, a notice running out) while the
        // picture stands still, and the other way round.
        const bool pictureChanged = present_.pictureChanged(m);
        Overlay overlay = present_.overlay(m, start);
        std::string status = present_.aids().statusLine(m, start, cols_);
        if (!pictureChanged && status == status_ && overlay == overlay_) return false;
        status_ = std::move(status);
        overlay_ = std::move(overlay);
        const Layout layout = layoutFor(m.mode(), cols_, rows_);
        const PixelPlace place = pixelPlaceFor(pixels_, cols_, rows_);
        const bool image = pixels_.protocol != PixelProtocol::None && layout.kind == Layout::Pixels &&
                           place.width > 0 && overlay_.help.empty() && overlay_.details.empty() &&
                           overlay_.inspector.empty();
        out_.clear();
        if (image != imageShown_) {
            // From cells to an image or back: every cell is drawn again, and
            // kitty's image, which stands apart from the cells, is taken away.
            if (!image && pixels_.protocol == PixelProtocol::Kitty) out_ += "\x1b_Ga=d,d=A,q=2\x1b\\";
            painter_.reset(cols_, rows_);
            imageShown_ = image;
        }
        if (image) {
            cells_.assign(std::size_t(cols_) * rows_, solidCell(0x000000));
            cursor_ = {};
            sayWhatTheModeNeeds(m, place, start);
        } else {
            picture_.draw(m, layout, cells_, cursor_, paletteEntries_);
        }
        drawOverlay(cells_, cols_, rows_, overlay_, status_, cursor_);
        const std::size_t cellsAt = out_.size();
        painter_.paint(cells_, cursor_, out_);
        if (image && (pictureChanged || out_.size() > cellsAt || !imageUpToDate_)) {
            // Over the cells, which are blank where it stands.
            composeFrame(m, frame_);
            image_.encode(pixels_.protocol, frame_, place, out_);
            imageUpToDate_ = true;
        }
        if (!image) imageUpToDate_ = false;
        if (!image && paletteEntries_ && m.mode() == VideoMode::Mode13h) {
            // The colour registers that changed, shown together with the cells.
            entries_.clear();
            palette_.update(m.registers().all(), entries_);
            if (!entries_.empty()) out_ = "\x1b[?2026h" + entries_ + out_ + "\x1b[?2026l";
        }
        if (out_.empty()) return true;
        writer_.send(out_);
        PacingReport::get().frameDrawn(out_.size());
        return true;
    }

    void readInput(Machine& m) {
        char buf[4096];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            inputGone_ = true;  // the terminal hung up: no key will ever come
            return;
        }
        lastInput_ = Clock::now();
        events_.clear();
        decoder_.feed({buf, std::size_t(n)}, events_);
        apply(m);
    }

    void escapeExpired(Machine& m) {
        if (!decoder_.holding() || Clock::now() < lastInput_ + escapeWait) return;
        events_.clear();
        decoder_.flush(events_);
        apply(m);
    }

    // The status line says, once a mode is shown smaller than its pixels,
    // how large a terminal would show them all.
    void sayWhatTheModeNeeds(const Machine& m, const PixelPlace& place, Clock::time_point now) {
        const ModeSize size = modeSize(m.mode());
        const bool smaller = place.width < std::max(size.width, size.height * 4 / 3);
        const std::string key = std::to_string(int(m.mode())) + "/" + std::to_string(cols_) + "x" + std::to_string(rows_);
        if (!smaller || key == saidFor_) return;
        saidFor_ = key;
        int cols = 0, rows = 0;
        cellsForEveryPixel(pixels_, size.width, size.height, cols, rows);
        present_.aids().notice("the " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                   " mode shows every pixel in a terminal of " + std::to_string(cols) + "x" +
                                   std::to_string(rows),
                               now);
    }

    // Where the mouse's cells fall on the picture: the image's when one is
    // shown, in the half-blocks' terms (a column a dot, a row two).
    Layout inputLayout(const Machine& m) const {
        Layout layout = layoutFor(m.mode(), cols_, rows_);
        if (!imageShown_ || layout.kind != Layout::Pixels) return layout;
        const PixelPlace place = pixelPlaceFor(pixels_, cols_, rows_);
        layout.left = place.col;
        layout.width = std::max(1, place.width / pixels_.cellW);
        layout.top = place.row * 2;
        layout.height = std::max(1, place.height * 2 / pixels_.cellH);
        return layout;
    }

    void apply(Machine& m) {
        const bool wasRecording = recording(m);
        const Layout layout = inputLayout(m);
        for (const InputEvent& e : events_) {
            if (!deliver(e, m, layout, present_, Clock::now())) {
                writer_.close(0);  // no one waits for the rest of a frame on the way out
                giveTerminalBack();
                m.end(130);  // as a shell reports a program ended by Ctrl-C
            }
        }
        if (recording(m) != wasRecording) {
            // The machine said so on standard error, which is this terminal:
            // the screen is no longer what the painter thinks it shows, and
            // the rest of a frame still going out would be drawn at random.
            writer_.drop();
            painter_.reset(cols_, rows_);
            palette_.forget();
            present_.forgetPicture();
        }
    }

    int cols_ = 80, rows_ = 25;
    bool resizeSeen_ = false;
    CellPainter painter_;
    bool paletteEntries_ = false;  // the terminal takes the colour registers as palette entries
    TerminalPalette palette_;
    std::string entries_;          // the entries a frame sets
    std::string typedMeanwhile_;   // keys that came with the palette's answer
    PixelTerminal pixels_;         // what the terminal said of pixels
    bool imageShown_ = false;      // the picture goes as an image, not cells
    bool imageUpToDate_ = false;
    PixelImage image_;
    RgbFrame frame_;
    std::string saidFor_;          // the mode and size the status line spoke of
    Picture picture_;
    std::vector<TermCell> cells_;
    CursorPlace cursor_;
    Presentation present_;
    IdleWaits idle_;
    std::string status_;  // the status line as last drawn
    Overlay overlay_;     // and the rest of the overlay
    std::string out_;
    TerminalWriter writer_;
    InputDecoder decoder_;
    std::vector<InputEvent> events_;
    Clock::time_point lastInput_{};
    Clock::time_point lastLook_{};  // when input was last looked for
    bool inputGone_ = false;
};

}  // namespace

std::unique_ptr<FrontEnd> makeTerminal(std::string* whyNot) {
    if (!usableTerminal(whyNot)) return nullptr;
    return std::make_unique<TerminalFront>();
}

}  // namespace velmora
