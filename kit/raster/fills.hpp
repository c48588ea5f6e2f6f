// Effects that cover the whole screen: the line fan under rotating reds, and
// a screen of random colours. Both draw into the mode the caller has set.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/device/animation.hpp"
#include "kit/device/display.hpp"
#include "kit/device/palette.hpp"
#include "kit/raster/lines.hpp"
#include "kit/raster/step_columns.hpp"
#include "velmora/seam.hpp"

namespace velmora {

// Fills pall with the fan's red ramps; draws nothing and sets no register.
// Entries 0..200 are red ramps k mod 64, black at 0, 64, 128 and 192, so the
// rotated stretch 1..200 holds three full ramps and a short one; the rest is
// black. Only pall changes: the first rotation loads the registers.
inline void _gFanPalette() {
    std::memset(pall, 0, sizeof pall);
    for (int k = 0; k <= 200; ++k) pall[3 * k] = std::uint8_t(k % 64);
}

// Two lines of the fan, step i: across the screen between opposite corners and
// the top and bottom rows.
// Step i of 0..320: one line from the bottom-right corner to x = 320 - i on
// the top row, one from the top-left corner to x = i on the bottom row, in
// colours 1..199 over and over. Points on x = 320 are not clipped; they land
// at the left edge one row lower.
inline void _gFanStep(std::int16_t i) {
    Routine routine("_gFanStep");
    std::uint16_t col = std::uint16_t(i % 199 + 1);
    routine.watch("i", i, "col", col);
    _gLineBres(319, 199, std::int16_t(320 - i), 0, col);
    _gLineBres(0, 0, i, 199, col);
}

// Draws the whole fan of lines (321 steps) under rotating reds: the title's
// first picture.
// The fan once, the palette turning one entry a step, so at most one step a
// frame.
inline void SetUpScreen() {
    _gFanPalette();
    for (std::int16_t i = 0; i <= 320; ++i) {
        _gFanStep(i);
        PalPlay();
    }
}

// Fills the 320x200 screen with random colour indices 0..255.
// Every visible pixel once, column by column, top to bottom. The generator is
// never seeded, so every run draws the same picture.
inline void HiddenScreenSetup() {
    Routine routine("HiddenScreenSetup");
    for (std::int16_t x = 0; x < 320; ++x)
        for (std::int16_t y = 0; y < 200; ++y) {
            routine.watch("x", x, "y", y);
            memPutPixel(x, y, std::uint8_t(velmora::rand()));
        }
}

}  // namespace velmora
