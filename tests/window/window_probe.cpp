// A small program for the window test: mode 13h in one colour with the mouse
// pointer shown, reporting each key code and each change of the mouse on
// standard error, where the test reads them.
#include <cstdio>

#include "kit/device/console.hpp"
#include "kit/device/display.hpp"
#include "kit/device/mouse.hpp"

int main() {
    using namespace velmora;
    setMCGA();
    for (int i = 0; i < 64000; ++i) vga[i] = 1;  // blue in the BIOS palette
    initMouse();
    showMousePtr();
    std::fprintf(stderr, "ready\n");
    std::int16_t b = 0, x = 0, y = 0, lastB = -1, lastX = -1, lastY = -1;
    while (true) {
        while (kbhit()) std::fprintf(stderr, "key %d\n", getch());
        getMousePos(b, x, y);
        if (b != lastB || x != lastX || y != lastY) std::fprintf(stderr, "mouse %d %d %d\n", b, x, y);
        lastB = b, lastX = x, lastY = y;
        WaitRetrace();
    }
}
