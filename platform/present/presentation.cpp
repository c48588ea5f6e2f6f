/*
 * Stands between a front end and the machine: keys, text and pointer go in, the picture to draw
 * comes out. An extended key bound to a command works the teaching aids; the others go to the
 * program's key queue. picture() and indexedPicture() share one change detector and handed_, the
 * picture given out last. A change seen by either voids both composed frames and handed_, so a
 * caller may switch between the two.
 */
#include "velmora/present/presentation.hpp"

#include "velmora/fonts/cp437.hpp"
#include "velmora/fonts/utf8.hpp"

namespace velmora {

Presentation::Presentation(HelpFacts help) { aids_.help = help; }

void Presentation::key(Machine& m, std::uint8_t code) { m.keys().push(code); }

Command Presentation::extendedKey(Machine& m, ExtendedKey key, Clock::time_point now) {
    const Command c = commandFor(key);
    if (c != Command::None) aids_.press(c, m, now);
    else m.keys().pushExtended(key);
    return c;
}

void Presentation::command(Machine& m, Command c, Clock::time_point now) { aids_.press(c, m, now); }

void Presentation::typed(Machine& m, std::string_view utf8) {
    while (!utf8.empty()) {
        const fonts::Utf8Char c = fonts::firstCharacter(utf8);
        utf8.remove_prefix(c.length);
        // Malformed bytes are dropped, already taken off the front so that the loop moves on.
        if (c.status != fonts::Utf8Char::Whole) continue;
        const int code = fonts::unicodeToCp437(c.code);
        if (code >= 0) m.keys().push(std::uint8_t(code));
    }
}

void Presentation::pointer(Machine& m, int x, int y) {
    // The mouse driver's grid: text mode counts 640x200 (8x8 a cell), the
    // graphics modes their own pixels.
    m.mouse().setPosition(x, m.mode() == VideoMode::Text80x25 ? y / 2 : y);
    aids_.pointAt(x, y);
}

void Presentation::buttons(Machine& m, int held) {
    m.mouse().setButton(0, held & 1);
    m.mouse().setButton(1, held & 2);
}

void Presentation::button(Machine& m, int which, bool down) { m.mouse().setButton(which, down); }

const RgbFrame& Presentation::picture(const Machine& m, bool* changed, bool blinking) {
    if (changes_.changed(m)) composed_[0].width = composed_[1].width = 0, handed_ = nullptr;
    pending_ = false;
    // The blinking cursor alternates between two pictures: each is composed
    // once and kept until the screen changes. Only the text mode blinks.
    const bool on = m.mode() != VideoMode::Text80x25 || (blinking && cursorOn(m));
    RgbFrame& frame = composed_[on];
    if (!frame.width) {
        composeFrame(m, frame, on);
        // The same buffer now holds a new picture, so its address alone would pass for unchanged.
        handed_ = nullptr;
    }
    if (changed) *changed = &frame != handed_;
    handed_ = &frame;
    return frame;
}

const IndexedView* Presentation::indexedPicture(const Machine& m, bool* changed) {
    // Refused before changes_ is asked: asking uses the change up, and a picture() call made
    // instead would miss it.
    if (m.mode() == VideoMode::Text80x25 || m.mouse().visible()) return nullptr;
    if (changes_.changed(m)) composed_[0].width = composed_[1].width = 0, handed_ = nullptr;
    pending_ = false;
    // A new palette or mode clears handed_, so the colours are rebuilt then; new pixels need no
    // copying, as the view points into the machine's own memory.
    if (handed_ != &indexed_) {
        const ModeSize size = modeSize(m.mode());
        indexed_.width = size.width, indexed_.height = size.height;
        if (m.mode() == VideoMode::Mode13h) {
            indexed_.pixels = m.displayMemory().data();
            for (int i = 0; i < 256; ++i) indexed_.colours[std::size_t(i)] = rgb888(m.registers()[std::uint8_t(i)]);
        } else {
            // The 16-colour screen's bytes count by their low four bits.
            indexed_.pixels = m.vga640().data();
            for (int i = 0; i < 256; ++i) indexed_.colours[std::size_t(i)] = rgb888(m.palette16()[std::size_t(i & 15)]);
        }
    }
    if (changed) *changed = handed_ != &indexed_;
    handed_ = &indexed_;
    return &indexed_;
}

RetraceClock::Nanos Presentation::quietUntil(Machine& m) const {
    const RetraceClock& clock = m.clock();
    const RetraceClock::Nanos now = m.now();
    // Frames to the cursor's next turn: were the half period 16, 35 frames shown would give 16 - 3
    // = 13, and 32 a full 16, never 0.
    const std::int64_t ahead = m.mode() == VideoMode::Text80x25
                                   ? std::int64_t(cursorHalfPeriod - m.framesShown() % cursorHalfPeriod)
                                   : quietFrames;
    return clock.frameStart(clock.frameAt(now) + ahead);
}

}  // namespace velmora
