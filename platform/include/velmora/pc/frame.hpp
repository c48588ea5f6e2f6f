// A presented frame: the current mode turned into 24-bit colour through its
// colour registers, with the mouse driver's pointer drawn over it. Front ends
// show this; the program's video memory is never touched by the pointer.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class Machine;

struct RgbFrame {
    int width = 0, height = 0;        // in the mode's own pixels (text: 640x400)
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// Fills `frame` from the machine as it stands. `cursorOn` draws the text
// cursor (the front end blinks it).
void composeFrame(const Machine& m, RgbFrame& frame, bool cursorOn = true);

// The arrow pointer over a frame of the mode's pixels, hot spot at (x, y).
void drawPointer(RgbFrame& frame, int x, int y);

}  // namespace velmora
