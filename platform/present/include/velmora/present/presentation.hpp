// The presentation of one run: what every front end feeds and is given, held
// once. A front end translates its host's input into the calls below, shows
// the picture and the overlay it is handed, and lets time pass; everything
// between (the one key table and the teaching aids, the mouse driver's grid,
// the text cursor's blink, what changed since the last picture, how long a
// key wait may sleep, the magnifier's view, the help) is decided here, so
// that a key, a click or a blink works the same in the window, the terminal
// and the page.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

#include "velmora/pc/key_queue.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/pc/retrace_clock.hpp"
#include "velmora/present/magnifier.hpp"
#include "velmora/present/screen_picture.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora {

class Presentation {
public:
    using Clock = TeachingAids::Clock;

    // The VGA blinks the text cursor on a 16-frame cycle: 8 frames on, 8 off.
    static constexpr std::uint64_t cursorHalfPeriod = 8;
    // A key wait over a graphics picture sleeps this many frames at most at a
    // time: well inside the machine's quarter-second limit for a host that
    // fell behind (which would reset its clock), in every mode.
    static constexpr std::int64_t quietFrames = 12;

    // `help`: what this front end's help says differently.
    explicit Presentation(HelpFacts help = {});
    // With aids made beforehand (their folder, where they report).
    explicit Presentation(TeachingAids aids) : aids_(std::move(aids)) {}

    TeachingAids& aids() { return aids_; }
    const TeachingAids& aids() const { return aids_; }

    // ---- input, as the host gave it ----
    // A code for the program's key queue.
    void key(Machine& m, std::uint8_t code);
    // An extended key: one of the key table works its teaching aid (its
    // command is returned), any other goes to the program (None).
    Command extendedKey(Machine& m, ExtendedKey key, Clock::time_point now = Clock::now());
    // A teaching aid asked for by name (a page's button, a window's key).
    void command(Machine& m, Command c, Clock::time_point now = Clock::now());
    // Typed text: each character the PC has a code for goes to the queue.
    void typed(Machine& m, std::string_view utf8);
    // The host pointer over picture pixel (x, y) (modeSize() of the mode):
    // the mouse driver gets it in its own grid, the inspector looks there.
    void pointer(Machine& m, int x, int y);
    // The mouse buttons held: bit 0 left, bit 1 right.
    void buttons(Machine& m, int held);
    void button(Machine& m, int which, bool down);

    // ---- what to show ----
    // The text cursor is in the on half of its blink.
    bool cursorOn(const Machine& m) const { return m.framesShown() / cursorHalfPeriod % 2 == 0; }
    // The picture may differ from the one last looked at (the terminal
    // draws its cells from the machine itself).
    bool pictureChanged(const Machine& m) {
        const bool changed = changes_.changed(m) || pending_;
        pending_ = false;
        return changed;
    }
    // The picture differs from the one last looked at or handed out; the
    // next look still says so.
    bool pictureDiffers(const Machine& m) {
        if (changes_.changed(m)) composed_[0].width = composed_[1].width = 0, handed_ = nullptr, pending_ = true;
        return pending_;
    }
    // The next look says changed, whatever it finds.
    void forgetPicture() { changes_.forget(), composed_[0].width = composed_[1].width = 0, handed_ = nullptr, pending_ = false; }
    // The colour picture as it stands, the cursor where its blink is (off
    // when not `blinking`). `changed` (if given) says whether it differs
    // from the one handed out last. It stays as it is until the next call.
    const RgbFrame& picture(const Machine& m, bool* changed = nullptr, bool blinking = true);
    // The same picture as indices and their colours, for a front end that
    // turns them into colours as it draws: in the graphics modes while the
    // mouse driver's arrow is hidden; nullptr otherwise (picture() then).
    // `changed` as picture()'s.
    const IndexedView* indexedPicture(const Machine& m, bool* changed = nullptr);
    Overlay overlay(const Machine& m, Clock::time_point now = Clock::now()) const { return aids_.overlay(m, now); }

    // ---- time ----
    // The program waits for a key and none is queued: the machine time up to
    // which nothing it shows changes by itself (the cursor's next blink in
    // text mode, quietFrames ahead over a graphics picture). A front end may
    // sleep until then unless input comes.
    RetraceClock::Nanos quietUntil(Machine& m) const;

    // ---- the magnifier ----
    // Its view around the inspector's pixel, laid out as `place` says.
    MagnifierView magnifier(const Machine& m, const Magnifier& place) const {
        return lookAround(m, aids_.pointX(), aids_.pointY(), place);
    }

private:
    TeachingAids aids_;
    ScreenChanges changes_;
    RgbFrame composed_[2];  // the screen with the cursor off, on (width 0: not yet)
    IndexedView indexed_;
    const void* handed_ = nullptr;  // the picture handed out last, unchanged since (one of the above)
    bool pending_ = false;          // pictureDiffers saw a change no look has taken yet
};

}  // namespace velmora
