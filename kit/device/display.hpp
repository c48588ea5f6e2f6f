// The display: video modes, pixels, the retrace, and an off-screen picture.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "velmora/seam.hpp"

namespace velmora {

// The video window of mode 13h: 65536 bytes at segment A000h; pixel (x, y) is
// the byte at offset x + 320*y, offsets 0..63999 are shown.
inline std::uint8_t* const vga = videoWindow();
// An off-screen picture of 64000 bytes, made by _gSetVirtual.
inline std::uint8_t* vAdd = nullptr;

// Video BIOS set mode: 320x200 in 256 colours.
inline void setMCGA() {
    Registers r;
    r.ax = 0x0013;
    int86(0x10, r);
}

// Video BIOS set mode: 80x25 colour text.
inline void setText() {
    Registers r;
    r.ax = 0x0003;
    int86(0x10, r);
}

// One byte into the window. The offset is 16-bit arithmetic, so points off
// the screen wrap around inside the window rather than being clipped.
inline void memPutPixel(std::int16_t x, std::int16_t y, std::uint8_t col) {
    std::uint16_t offset = std::uint16_t(std::uint16_t(320 * y) + std::uint16_t(x));
    notePixel(offset, col);
    vga[offset] = col;
}

// The same write, counted by the routine that makes it (a Routine, or a
// PixelBlock of it).
template <class Meter>
inline void memPutPixel(std::int16_t x, std::int16_t y, std::uint8_t col, Meter& meter) {
    std::uint16_t offset = std::uint16_t(std::uint16_t(320 * y) + std::uint16_t(x));
    meter.notePixel(offset, col);
    vga[offset] = col;
}

// The same pixel through the video BIOS write-pixel service (slower).
inline void intPutPixel(std::int16_t x, std::int16_t y, std::uint8_t col) {
    Registers r;
    r.ax = std::uint16_t(0x0C00 | col);
    r.bx = 0x0001;
    r.cx = std::uint16_t(x);
    r.dx = std::uint16_t(y);
    int86(0x10, r);
}

// Fills the first 65535 bytes of the window, two bytes at a time and then
// one: the last byte of the window keeps its value.
inline void _gClearScr(std::uint8_t col) {
    std::uint16_t pair = std::uint16_t(col | (col << 8));
    for (std::uint32_t i = 0; i < 32767; ++i) std::memcpy(vga + 2 * i, &pair, 2);
    vga[65534] = col;
    wholeWindowWritten();
}

// Returns at the start of the next vertical retrace: first leave any retrace
// already under way, then wait for the next one to begin.
inline void WaitRetrace() {
    while (inportb(0x3DA) & 8) {
    }
    while (!(inportb(0x3DA) & 8)) {
    }
}

inline void _gSetVirtual() { vAdd = static_cast<std::uint8_t*>(std::calloc(64000, 1)); }

// Copies the off-screen picture to the screen; without one there is nothing
// to copy.
inline void _gSplat() {
    if (vAdd) {
        std::memcpy(vga, vAdd, 64000);
        wholeWindowWritten();
    }
}

inline void _gShutDown() { std::free(vAdd); }

}  // namespace velmora
