// Real pixels in a terminal that can show them: the terminal is asked, at
// the start, whether it takes kitty's graphics protocol or sixel (never
// judged by its name), and how large a cell is in pixels; a graphics picture
// is then sent as one image in that protocol (sixel through libsixel).
// Everywhere else the picture stays half-blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmora/present/screen_picture.hpp"

namespace velmora::terminal {

enum class PixelProtocol { None, Kitty, Sixel };

struct PixelTerminal {
    PixelProtocol protocol = PixelProtocol::None;
    int cellW = 0, cellH = 0;  // a cell's pixels; 0 when the terminal does not say
};

// Asks the terminal on standard input and output (already raw) and waits a
// little for its answers. None when the build has no sixel encoder and the
// terminal has no kitty graphics, or it says nothing. Keys typed meanwhile
// are appended to `typed`, for the input decoder; the answers are not.
PixelTerminal askTerminal(std::string& typed);

// Takes the answers out of `in` (kitty's reply, the cell size, the device
// attributes) into `t`, and leaves the rest; true once the attributes, the
// last answer, have come. Exposed for the tests.
bool takePixelAnswers(std::string& in, PixelTerminal& t, bool& sixel);

// Whether this build can send sixel images.
bool sixelBuilt();

// Where an image stands: its size in pixels and its top-left cell.
struct PixelPlace {
    int width = 0, height = 0;
    int col = 0, row = 0;
};

// The largest 4:3 picture that fits above the status row of a cols x rows
// terminal, centred; its width 0 when the terminal's cells have no size.
PixelPlace pixelPlaceFor(const PixelTerminal& t, int cols, int rows);

// The terminal cells the mode's every pixel needs (its 4:3 picture above a
// status row).
void cellsForEveryPixel(const PixelTerminal& t, int modeW, int modeH, int& cols, int& rows);

class PixelImage {
public:
    // Appends to `out` the sequence that shows `frame`, scaled to `place`,
    // at its cell.
    void encode(PixelProtocol protocol, const RgbFrame& frame, const PixelPlace& place, std::string& out);

private:
    std::vector<std::uint32_t> scaled_;
    std::vector<std::uint8_t> indices_, palette_;
    std::string raw_;
};

}  // namespace velmora::terminal
