// A small program for the window test: mode 13h in one colour with the mouse
// pointer shown, reporting each key code and each change of the mouse on
// standard error, where the test reads them. With the argument `line` it
// draws one white line on black instead, after the first key, so that a test
// can pause it before its first pixel. With `colours` the top half is blue
// and the bottom half green, without the pointer, and each key makes colour
// register 2 (the green) a brighter red, so that only its colour changes.
#include <cstdio>
#include <cstring>

#include "kit/device/console.hpp"
#include "kit/device/display.hpp"
#include "kit/device/mouse.hpp"
#include "kit/device/palette.hpp"
#include "kit/raster/lines.hpp"

int main(int argc, char** argv) {
    using namespace velmora;
    const bool line = argc > 1 && std::strcmp(argv[1], "line") == 0;
    const bool colours = argc > 1 && std::strcmp(argv[1], "colours") == 0;
    setMCGA();
    if (colours) {
        for (int i = 0; i < 64000; ++i) vga[i] = i < 32000 ? 1 : 2;  // blue, green in the BIOS palette
        std::fprintf(stderr, "ready\n");
        for (std::uint8_t red = 21;; red = std::uint8_t(red + 21)) {
            const int key = getch();
            _gPal(2, red, 0, 0);
            std::fprintf(stderr, "key %d: red %d\n", key, red);
        }
    }
    if (line) {
        std::fprintf(stderr, "ready\n");
        const int key = getch();
        std::fprintf(stderr, "drawing after key %d\n", key);
        _gLineBres(10, 20, 300, 120, 15);  // white in the BIOS palette
        std::fprintf(stderr, "drawn\n");
    } else {
        for (int i = 0; i < 64000; ++i) vga[i] = 1;  // blue in the BIOS palette
        initMouse();
        showMousePtr();
        std::fprintf(stderr, "ready\n");
    }
    std::int16_t b = 0, x = 0, y = 0, lastB = -1, lastX = -1, lastY = -1;
    while (true) {
        while (kbhit()) std::fprintf(stderr, "key %d\n", getch());
        if (!line) {
            getMousePos(b, x, y);
            if (b != lastB || x != lastX || y != lastY) std::fprintf(stderr, "mouse %d %d %d\n", b, x, y);
            lastB = b, lastX = x, lastY = y;
        }
        WaitRetrace();
    }
}
