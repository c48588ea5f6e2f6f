// The mouse driver: a pointer in the pixels of the current graphics mode, two
// buttons (bit 0 left, bit 1 right), a show/hide counter, a settable position
// and an allowed rectangle. Functions 0, 1, 3, 4, 7 and 8 of interrupt 33h.
// Like a driver's press counters, a press is kept until the program reads the
// buttons: a click that falls between two reads still reaches it.
#pragma once

#include <cstdint>

namespace velmora {

class MouseDriver {
public:
    void setScreen(int width, int height);  // the current mode's pixels
    void reset();                            // function 0
    void show() { if (shown_ < 0) ++shown_; }  // function 1
    void hide() { --shown_; }
    bool visible() const { return shown_ >= 0; }
    int x() const { return x_; }
    int y() const { return y_; }
    int buttons() const { return buttons_; }  // held now
    // Function 3's button bits: held now, or pressed since the last read.
    int readButtons();
    int pressedSinceRead() const { return pressed_; }  // as readButtons would add them, left unread
    // Presses not yet read are dropped (a mode switch: they were made for
    // another screen).
    void forgetPresses() { pressed_ = 0; }
    void setPosition(int x, int y);          // function 4, and the pointing device
    void setHorizontalRange(int lo, int hi); // function 7
    void setVerticalRange(int lo, int hi);   // function 8
    void setButton(int bit, bool down);
    // Where the pointer was at the last press of button `bit` (function 5's
    // place): a drag begins there, however far it has gone by the next look.
    int pressX(int bit) const { return pressX_[bit & 1]; }
    int pressY(int bit) const { return pressY_[bit & 1]; }

private:
    int clampX(int v) const { return v < xlo_ ? xlo_ : v > xhi_ ? xhi_ : v; }
    int clampY(int v) const { return v < ylo_ ? ylo_ : v > yhi_ ? yhi_ : v; }

    int width_ = 640, height_ = 200;
    int x_ = 320, y_ = 100, buttons_ = 0, pressed_ = 0, shown_ = -1;
    int xlo_ = 0, xhi_ = 639, ylo_ = 0, yhi_ = 199;
    int pressX_[2] = {}, pressY_[2] = {};
};

}  // namespace velmora
