// The graphics library's calls, drawing into the machine's 640x480 screen.
#include "velmora/graphics.hpp"

#include "velmora/fonts/stroke_font.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

namespace {

// The library's drawing state lives in the program, as it did on the old PC,
// not in the display adapter: initgraph puts it back to its defaults.
struct DrawingState {
    int color = 15;
    int font = DEFAULT_FONT;
    int direction = HORIZ_DIR;
    int charsize = 1;
};
DrawingState state;

}  // namespace

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* /*pathtodriver*/) {
    Machine::current().setMode(VideoMode::Vga640x480);
    state = DrawingState{};
    if (graphdriver) *graphdriver = VGA;
    if (graphmode) *graphmode = VGAHI;
}

void closegraph() { Machine::current().setMode(VideoMode::Text80x25); }

void setcolor(int color) { state.color = color & 0x0F; }

void settextstyle(int font, int direction, int charsize) {
    state.font = font;
    state.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    state.charsize = charsize < 1 ? 1 : charsize;
}

void outtextxy(int x, int y, const char* textstring) {
    Machine& m = Machine::current();
    if (!textstring || m.mode() != VideoMode::Vga640x480) return;
    std::uint8_t* screen = m.vga640().data();
    const std::uint8_t colour = std::uint8_t(state.color);
    const bool vertical = state.direction == VERT_DIR;
    // Only two faces are built in; every other font is drawn with the small one.
    const bool gothic = state.font == GOTHIC_FONT;
    const fonts::StrokeFont& font = gothic ? fonts::gothicFont() : fonts::smallFont();
    const double scale = fonts::strokeScale(gothic ? GOTHIC_FONT : SMALL_FONT, state.charsize);
    fonts::drawStrokeText(font, scale, x, y, textstring, [&](int sx, int sy) {
        std::int64_t px = sx, py = sy;  // wide enough to turn any point
        if (vertical) {
            // Turned a quarter anticlockwise about (x, y): the text reads upwards.
            px = x + (py - y);
            py = y - (std::int64_t(sx) - x);
        }
        if (px >= 0 && px < 640 && py >= 0 && py < 480) screen[py * 640 + px] = colour;
    });
}

}  // namespace velmora
