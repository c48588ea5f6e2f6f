// The colour registers: one register read or written through the VGA's ports,
// the whole palette saved, blacked out and restored, and the colour ramp that
// every demonstration draws with.
#pragma once

#include <cstdint>

#include "kit/device/display.hpp"
#include "velmora/seam.hpp"

namespace velmora {

// The working palette (rotated by the animations) and the saved one; 256
// entries of red, green, blue, 0..63 each.
inline std::uint8_t pall[768];
// The saved palette: GrabPallette fills it, RestorePallette and _gFadeUp bring
// it back.
inline std::uint8_t pall2[768];

// Reads colour register col (0..255) into R, G, B (0..63 each); draws nothing.
// Port 3C7h selects the register to read; three reads of 3C9h give its red,
// green and blue. The stores go in that order, so a caller passing one
// variable twice keeps the later value.
inline void _gGrabPal(std::uint8_t col, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
    outportb(0x3C7, col);
    R = inportb(0x3C9);
    G = inportb(0x3C9);
    B = inportb(0x3C9);
}

// Sets colour register col (0..255) to R, G, B (0..63 each): every pixel of
// that index changes colour at once.
// Port 3C8h selects the register to write; three writes of 3C9h fill it.
inline void _gPal(std::uint8_t col, std::uint8_t R, std::uint8_t G, std::uint8_t B) {
    outportb(0x3C8, col);
    outportb(0x3C9, R);
    outportb(0x3C9, G);
    outportb(0x3C9, B);
}

// Saves all 256 colour registers into pall2.
// Each register is selected on its own rather than trusting the adapter's
// advance after three reads.
inline void GrabPallette() {
    for (int index = 0; index < 256; ++index)
        _gGrabPal(std::uint8_t(index), pall2[3 * index], pall2[3 * index + 1], pall2[3 * index + 2]);
}

// Sets all 256 colour registers to black: the picture stays in memory, unseen.
// Right after a retrace begins, so the screen goes black in one frame.
inline void Blackout() {
    WaitRetrace();
    for (int index = 0; index < 256; ++index) _gPal(std::uint8_t(index), 0, 0, 0);
}

// Loads colour registers 0..254 from pall2, as GrabPallette saved them.
// Register 255 is left as it is: the restore has always stopped at 254.
inline void RestorePallette() {
    WaitRetrace();
    for (int index = 0; index < 255; ++index)
        _gPal(std::uint8_t(index), pall2[3 * index], pall2[3 * index + 1], pall2[3 * index + 2]);
}

// The colour ramp that the demonstrations draw with.
// a2 registers from a1 on, dimming from level 63 towards 1; register a1 is
// the brightest. The level is 16-bit arithmetic: the product 63*i keeps its
// low 16 bits and the division is unsigned. With WARM_RAMP the ramp runs from
// yellow-orange to dark red, otherwise it is pure green.
inline void _gSetG_Pal(std::uint8_t a1, std::uint16_t a2) {
    for (std::uint16_t i = 0; i < a2; ++i) {
        std::uint16_t q = std::uint16_t(std::uint16_t(63 * i) / a2);
        std::uint8_t level = std::uint8_t(63 - q);
        std::uint8_t index = std::uint8_t(a1 + i);
#ifdef WARM_RAMP
        _gPal(index, level, std::uint8_t(level * 0.843), 0);
#else
        _gPal(index, 0, level, 0);
#endif
    }
}

}  // namespace velmora
