// The mouse, through the mouse driver (interrupt 33h).
#pragma once

#include <cstdint>

#include "velmora/seam.hpp"

namespace velmora {

// Function 0: reset the driver (pointer hidden, at the centre of the screen).
inline void initMouse() {
    Registers r;
    r.ax = 0;
    int86(0x33, r);
}

// Function 1: show the pointer (the driver counts; after a reset one show is enough).
inline void showMousePtr() {
    Registers r;
    r.ax = 1;
    int86(0x33, r);
}

// Function 3: the buttons (bit 0 left, bit 1 right) and the position.
inline void getMousePos(std::int16_t& b, std::int16_t& x, std::int16_t& y) {
    Registers r;
    r.ax = 3;
    int86(0x33, r);
    b = std::int16_t(r.bx);
    x = std::int16_t(r.cx);
    y = std::int16_t(r.dx);
}

// Function 4: move the pointer.
inline void setMousePtr(std::int16_t x, std::int16_t y) {
    Registers r;
    r.ax = 4;
    r.cx = std::uint16_t(x);
    r.dx = std::uint16_t(y);
    int86(0x33, r);
}

// Functions 7 and 8: the driver takes the limits axis by axis, so the corners
// are regrouped: x1..x2 across, then y1..y2 down.
inline void restrictMousePtr(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Registers r;
    r.ax = 7;
    r.cx = std::uint16_t(x1);
    r.dx = std::uint16_t(x2);
    int86(0x33, r);
    r.ax = 8;
    r.cx = std::uint16_t(y1);
    r.dx = std::uint16_t(y2);
    int86(0x33, r);
}

}  // namespace velmora
