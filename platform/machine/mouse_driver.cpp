/*
 * Keeps a pointer position inside a settable range and remembers button presses until they are
 * read. A new screen size or range clamps the position at once. A press goes into a latch beside
 * the held state, and readButtons merges the two and empties the latch.
 */
#include "velmora/pc/mouse_driver.hpp"

#include <utility>

namespace velmora {

void MouseDriver::setScreen(int width, int height) {
    width_ = width;
    height_ = height;
    xlo_ = 0, xhi_ = width - 1, ylo_ = 0, yhi_ = height - 1;
    x_ = clampX(x_);
    y_ = clampY(y_);
}

void MouseDriver::reset() {
    // buttons_ is left alone, so a button held across a reset still reads as down.
    shown_ = -1;
    pressed_ = 0;
    xlo_ = 0, xhi_ = width_ - 1, ylo_ = 0, yhi_ = height_ - 1;
    x_ = width_ / 2;
    y_ = height_ / 2;
}

void MouseDriver::setPosition(int x, int y) {
    x_ = clampX(x);
    y_ = clampY(y);
}

void MouseDriver::setHorizontalRange(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    xlo_ = lo, xhi_ = hi;
    x_ = clampX(x_);
}

void MouseDriver::setVerticalRange(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    ylo_ = lo, yhi_ = hi;
    y_ = clampY(y_);
}

void MouseDriver::setButton(int bit, bool down) {
    const int mask = 1 << bit;
    if (down && !(buttons_ & mask)) {  // a press, not a repeat of "held"
        pressed_ |= mask;
        pressX_[bit & 1] = x_, pressY_[bit & 1] = y_;
    }
    if (down) buttons_ |= mask;
    else buttons_ &= ~mask;
}

int MouseDriver::readButtons() {
    // A click pressed and released between two reads still shows: for bit 0 the first read gives
    // 1, the next 0.
    const int b = buttons_ | pressed_;
    pressed_ = 0;
    return b;
}

}  // namespace velmora
