// Where one input event of the terminal goes: a key of the one key table
// works the teaching aids and is not the program's; other keys go to the key
// queue, the mouse to its driver (and to the inspector).
#pragma once

#include "input_decoder.hpp"
#include "picture.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/present/teaching_aids.hpp"

namespace velmora::terminal {

// False for Ctrl-C, on which the caller ends the program.
inline bool deliver(const InputEvent& e, Machine& m, const Layout& layout, TeachingAids& aids,
                    TeachingAids::Clock::time_point now) {
    switch (e.kind) {
    case InputEvent::Key: m.keys().push(e.code); break;
    case InputEvent::ExtendedKey:
        if (const Command c = commandFor(ExtendedKey(e.code)); c != Command::None) aids.press(c, m, now);
        else m.keys().pushExtended(ExtendedKey(e.code));
        break;
    case InputEvent::Mouse: {
        int x = 0, y = 0;
        pixelUnder(layout, e.col, e.row, x, y);
        m.mouse().setPosition(x, y);
        m.mouse().setButton(0, e.buttons & 1);
        m.mouse().setButton(1, e.buttons & 2);
        // The inspector looks at the picture's own pixels (text: 8x16 a cell).
        if (m.mode() == VideoMode::Text80x25) aids.pointAt(x, y * 2);
        else aids.pointAt(x, y);
        break;
    }
    case InputEvent::Interrupt: return false;
    }
    return true;
}

}  // namespace velmora::terminal
