// The screen picture: the machine's current mode turned into pixels, as the
// VGA shows it, once, for every front end, the snapshots, the GIF recorder
// and the magnifier.
// Mode 13h goes through the 256 colour registers, the 640x480 mode through
// its 16 colours, the text screen through the 8x16 font with its attributes
// and (when asked) the cursor; the mouse driver's arrow is laid over the
// colour picture only, never into the machine's memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "velmora/pc/colour_registers.hpp"

namespace velmora {

class Machine;
enum class VideoMode;

struct ModeSize {
    int width = 0, height = 0;
    bool operator==(const ModeSize&) const = default;
};

// The picture's size in a mode: the text screen is 640x400 (80x25 glyphs of 8x16).
ModeSize modeSize(VideoMode mode);

// An indexed picture: one byte a pixel and its palette (8-bit components).
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::array<std::uint8_t, 3>> palette;
};

// A picture in 24-bit colour, as a front end shows it.
struct RgbFrame {
    int width = 0, height = 0;          // modeSize() of the mode
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// The screen as it stands, without the pointer; `cursor` draws the text
// cursor (a snapshot leaves it out, a front end blinks it).
void screenImage(const Machine& m, IndexedImage& out, bool cursor = false);
IndexedImage screenImage(const Machine& m);

// The same picture in colour, with the mouse driver's arrow over a graphics mode.
void composeFrame(const Machine& m, RgbFrame& frame, bool cursorOn = true);

// The arrow pointer over a frame of the mode's pixels, hot spot at (x, y).
void drawPointer(RgbFrame& frame, int x, int y);

// The colour of picture pixel (x, y) as the program made it (no pointer, no cursor).
std::uint32_t colourAt(const Machine& m, int x, int y);

}  // namespace velmora
