/*
 * Turns the machine's current screen into 32-bit RGB pixels that can be shown directly.
 * composeFrame sets the frame's size from the video mode, resizes the pixel buffer, then fills it
 * by looking colours up in a table built for that call. The mouse arrow goes on last, over the
 * finished picture, so it never enters the machine's own screen memory. The frame object is reused
 * by its caller, and each mode overwrites its whole area.
 */
#include "velmora/pc/frame.hpp"

#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

namespace {

// Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
std::uint32_t rgb(const Rgb6& c) {
    return std::uint32_t(expand6(c.r)) << 16 | std::uint32_t(expand6(c.g)) << 8 | expand6(c.b);
}

// The arrow: '#' black outline, '.' white inside.
const char* const arrow[] = {
    "#",         "##",        "#.#",       "#..#",      "#...#",     "#....#",
    "#.....#",   "#......#",  "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#",  "##  #..#",  "#    #..#", "      ##",
};

}  // namespace

// (x, y) is the arrow's tip, the top left character of the shape.
void drawPointer(RgbFrame& frame, int x, int y) {
    // The 16 must match the number of strings in the arrow; rows differ in length, so the inner
    // loop stops at each string's end.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; arrow[r][c]; ++c) {
            char p = arrow[r][c];
            int px = x + c, py = y + r;
            // Clipping is done per pixel: with the tip at x = 639 in a 640 wide frame only column
            // 0 of the arrow is drawn.
            if (p == ' ' || px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
            frame.pixels[std::size_t(py) * frame.width + px] = p == '#' ? 0x000000 : 0xFFFFFF;
        }
}

void composeFrame(const Machine& m, RgbFrame& frame, bool cursorOn) {
    switch (m.mode()) {
    case VideoMode::Mode13h: {
        frame.width = 320, frame.height = 200;
        frame.pixels.resize(64000);
        // Palette entries are converted once per frame, not once for each of the 64000 pixels.
        std::uint32_t lut[256];
        for (int i = 0; i < 256; ++i) lut[i] = rgb(m.registers()[i]);
        const std::uint8_t* src = m.windowBytes().data();
        for (int i = 0; i < 64000; ++i) frame.pixels[i] = lut[src[i]];
        break;
    }
    case VideoMode::Vga640x480: {
        frame.width = 640, frame.height = 480;
        frame.pixels.resize(640 * 480);
        std::uint32_t lut[16];
        for (int i = 0; i < 16; ++i) lut[i] = rgb(m.palette16()[i]);
        const auto& src = m.vga640();
        // The mask keeps the index inside the 16-entry table whatever the upper bits hold.
        for (std::size_t i = 0; i < src.size(); ++i) frame.pixels[i] = lut[src[i] & 15];
        break;
    }
    case VideoMode::Text80x25: {
        frame.width = 640, frame.height = 400;
        frame.pixels.resize(640 * 400);
        auto pal = defaultTextPalette();
        const TextScreen& t = m.text();
        for (int r = 0; r < TextScreen::rows; ++r)
            for (int c = 0; c < TextScreen::cols; ++c) {
                const Cell& cell = t.cell(r, c);
                // The low four bits choose the text colour and bits 4 to 6 the background; bit 7
                // has no effect here. So 0x1F and 0x9F both give colour 15 on colour 1.
                std::uint32_t fg = rgb(pal[cell.attr & 15]), bg = rgb(pal[(cell.attr >> 4) & 7]);
                bool cursor = cursorOn && r == t.cursorRow() && c == t.cursorCol();
                for (int y = 0; y < 16; ++y) {
                    std::uint8_t bits = fonts::cp437Glyphs[cell.ch][y];
                    if (cursor && y >= 14) bits = 0xFF;  // the underline cursor
                    std::uint32_t* row = &frame.pixels[std::size_t(r * 16 + y) * 640 + c * 8];
                    // The highest bit of a glyph byte is its leftmost pixel.
                    for (int x = 0; x < 8; ++x) row[x] = (bits & (0x80 >> x)) ? fg : bg;
                }
            }
        break;
    }
    }
    const MouseDriver& mouse = m.mouse();
    if (mouse.visible() && m.mode() != VideoMode::Text80x25) drawPointer(frame, mouse.x(), mouse.y());
}

}  // namespace velmora
