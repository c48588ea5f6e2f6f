// The display: video modes, pixels, the retrace, and an off-screen picture.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "velmora/seam.hpp"

namespace velmora {

// The screen of mode 13h as bytes: write vga[x + 320*y] to colour pixel
// (x, y).
// The video window of mode 13h: 65536 bytes at segment A000h; pixel (x, y) is
// the byte at offset x + 320*y, offsets 0..63999 are shown.
inline std::uint8_t* const vga = videoWindow();
// An off-screen picture of 64000 bytes, made by _gSetVirtual.
inline std::uint8_t* vAdd = nullptr;

// Switches to the 320x200 256-colour mode: the window cleared to 0, the BIOS's
// default colours loaded.
// Video BIOS set mode: 320x200 in 256 colours.
inline void setMCGA() {
    Registers r;
    r.ax = 0x0013;
    int86(0x10, r);
}

// Switches back to the 80x25 text screen, cleared, with the cursor at the top
// left.
// Video BIOS set mode: 80x25 colour text.
inline void setText() {
    Registers r;
    r.ax = 0x0003;
    int86(0x10, r);
}

// Colours pixel (x, y) with colour index col: every pixel of the kit goes
// through here.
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

// Colours pixel (x, y) with col through the video BIOS; a point off the
// screen is ignored (not wrapped, as memPutPixel wraps it).
// It is the slower way, one BIOS call a pixel.
inline void intPutPixel(std::int16_t x, std::int16_t y, std::uint8_t col) {
    Registers r;
    r.ax = std::uint16_t(0x0C00 | col);
    r.bx = 0x0001;
    r.cx = std::uint16_t(x);
    r.dx = std::uint16_t(y);
    int86(0x10, r);
}

// Fills the screen with colour col.
// Fills the first 65535 bytes of the window, two bytes at a time and then
// one: the last byte of the window keeps its value.
inline void _gClearScr(std::uint8_t col) {
    std::uint16_t pair = std::uint16_t(col | (col << 8));
    for (std::uint32_t i = 0; i < 32767; ++i) std::memcpy(vga + 2 * i, &pair, 2);
    vga[65534] = col;
    wholeWindowWritten();
}

// Waits for the next frame of the display (70 a second in mode 13h); draws
// nothing.
// Returns at the start of the next vertical retrace: first leave any retrace
// already under way, then wait for the next one to begin.
inline void WaitRetrace() {
    while (inportb(0x3DA) & 8) {
    }
    while (!(inportb(0x3DA) & 8)) {
    }
}

// Makes the off-screen picture vAdd: 64000 bytes, all 0, the size of the
// visible screen. Call _gShutDown to free it.
inline void _gSetVirtual() { vAdd = static_cast<std::uint8_t*>(std::calloc(64000, 1)); }

// Shows the off-screen picture: its 64000 bytes become the visible screen.
// Copies the off-screen picture to the screen; without one there is nothing
// to copy.
inline void _gSplat() {
    if (vAdd) {
        std::memcpy(vga, vAdd, 64000);
        wholeWindowWritten();
    }
}

// Frees the off-screen picture that _gSetVirtual made (nothing without one).
inline void _gShutDown() { std::free(vAdd); }

}  // namespace velmora
