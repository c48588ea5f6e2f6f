// Where one input event of the terminal goes: keys and the mouse to the
// run's presentation (which sends a key of the one key table to the teaching
// aids and the rest to the program), in the picture's pixels.
#pragma once

#include "input_decoder.hpp"
#include "picture.hpp"
#include "velmora/pc/machine.hpp"
#include "velmora/present/presentation.hpp"

namespace velmora::terminal {

// False for Ctrl-C, on which the caller ends the program.
inline bool deliver(const InputEvent& e, Machine& m, const Layout& layout, Presentation& present,
                    Presentation::Clock::time_point now) {
    switch (e.kind) {
    case InputEvent::Key: present.key(m, e.code); break;
    case InputEvent::ExtendedKey: present.extendedKey(m, ExtendedKey(e.code), now); break;
    case InputEvent::Mouse: {
        int x = 0, y = 0;
        pixelUnder(layout, e.col, e.row, x, y);
        // The cell's pixel in the mouse driver's grid, which counts half the
        // picture's rows in text mode (8x8 a cell, the glyphs 8x16).
        present.pointer(m, x, m.mode() == VideoMode::Text80x25 ? y * 2 : y);
        present.buttons(m, e.buttons);
        break;
    }
    case InputEvent::Interrupt: return false;
    }
    return true;
}

}  // namespace velmora::terminal
