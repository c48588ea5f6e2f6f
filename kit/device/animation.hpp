// Palette animation: the screen changes colour without a pixel being touched.
// Every frame's register writes start right after a vertical retrace begins.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/device/display.hpp"
#include "kit/device/palette.hpp"
#include "velmora/seam.hpp"

namespace velmora {

namespace detail {

// Entries 1..200 of pall move up by one and entry 200 comes round to entry 1;
// entry 0 and entries 201..255 stay put.
inline void rotatePall() {
    std::uint8_t kept[3];
    std::memcpy(kept, pall + 600, 3);
    std::memmove(pall + 6, pall + 3, 597);
    std::memcpy(pall + 3, kept, 3);
}

}  // namespace detail

// One step of palette animation: pall's entries 1..200 turn by one and all 256
// go to the registers at the next retrace. Red, green, blue as they are.
// The variants exchange channels only on the way to the registers; pall keeps
// its order, so they can follow one another on the same palette.
inline void PalPlay() {
    detail::rotatePall();
    WaitRetrace();
    for (int index = 0; index < 256; ++index)
        _gPal(std::uint8_t(index), pall[3 * index], pall[3 * index + 1], pall[3 * index + 2]);
}

// PalPlay with red and green exchanged on the way to the registers.
inline void PalPlayGRB() {
    detail::rotatePall();
    WaitRetrace();
    for (int index = 0; index < 256; ++index)
        _gPal(std::uint8_t(index), pall[3 * index + 1], pall[3 * index], pall[3 * index + 2]);
}

// PalPlay with the channels sent as green, blue, red.
inline void PalPlayGBR() {
    detail::rotatePall();
    WaitRetrace();
    for (int index = 0; index < 256; ++index)
        _gPal(std::uint8_t(index), pall[3 * index + 1], pall[3 * index + 2], pall[3 * index]);
}

// PalPlay in grey: each register gets the entry's red in all three channels.
inline void PalPlayGrey() {
    detail::rotatePall();
    WaitRetrace();
    for (int index = 0; index < 256; ++index)
        _gPal(std::uint8_t(index), pall[3 * index], pall[3 * index], pall[3 * index]);
}

// Fades the screen up to the saved palette pall2 over 64 frames, one step a
// frame for each component below its saved value.
// 64 frames are enough for any component 0..63 to climb to its saved value;
// one already above it is left alone.
inline void _gFadeUp() {
    for (int frame = 0; frame < 64; ++frame) {
        WaitRetrace();
        for (int index = 0; index < 256; ++index) {
            std::uint8_t R, G, B;
            _gGrabPal(std::uint8_t(index), R, G, B);
            if (pall2[3 * index] > R) ++R;
            if (pall2[3 * index + 1] > G) ++G;
            if (pall2[3 * index + 2] > B) ++B;
            _gPal(std::uint8_t(index), R, G, B);
        }
    }
}

// Fades the screen to black over 64 frames: every component of every register
// one step down a frame.
inline void _gFadeDown() {
    for (int frame = 0; frame < 64; ++frame) {
        WaitRetrace();
        for (int index = 0; index < 256; ++index) {
            std::uint8_t R, G, B;
            _gGrabPal(std::uint8_t(index), R, G, B);
            if (R > 0) --R;
            if (G > 0) --G;
            if (B > 0) --B;
            _gPal(std::uint8_t(index), R, G, B);
        }
    }
}

// Brightens the logo's colour registers 1..8 (green only) one step each.
// The logo's eight greens, one step each, the dimmer registers stopping
// lower and pausing longer. Red and blue are read into one throw-away
// variable and written back as 0. This one reads before it waits.
inline void _gLogoFadeUp() {
    for (std::uint8_t i = 1; i <= 8; ++i) {
        std::uint8_t x, g;
        _gGrabPal(i, x, g, x);
        WaitRetrace();
        if (g < 63 / i) {
            waitms(std::uint16_t(i * 200));
            ++g;
        }
        _gPal(i, 0, g, 0);
    }
}

// Dims the logo's colour registers 1..8 (green only) two steps each.
// This one waits before it reads. The floor 15 div i is at least 1, so a
// step of 2 never goes below 0.
inline void _gLogoFadeDown() {
    for (std::uint8_t i = 1; i <= 8; ++i) {
        std::uint8_t x, g;
        WaitRetrace();
        _gGrabPal(i, x, g, x);
        if (g > 15 / i) {
            waitms(std::uint16_t(1000 / i));
            g = std::uint8_t(g - 2);
        }
        _gPal(i, 0, g, 0);
    }
}

}  // namespace velmora
