// The graphics library's calls, drawing into the machine's 640x480 screen.
#include "velmora/graphics.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmora/fonts/stroke_font.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* /*pathtodriver*/) {
    Machine& m = Machine::current();
    m.setMode(VideoMode::Vga640x480);
    m.graphicsState() = GraphicsLibraryState{};
    if (graphdriver) *graphdriver = VGA;
    if (graphmode) *graphmode = VGAHI;
}

void closegraph() { Machine::current().setMode(VideoMode::Text80x25); }

void setcolor(int color) { Machine::current().graphicsState().color = color & 0x0F; }

void settextstyle(int font, int direction, int charsize) {
    GraphicsLibraryState& state = Machine::current().graphicsState();
    state.font = font;
    state.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    state.charsize = charsize < 1 ? 1 : charsize;
}

namespace {

// The screen offsets a text's strokes cover, in drawing order, and the rows
// they lie in. The menu of the lesson browser draws the same twenty texts
// every frame, so what a text covers is worked out once and kept.
struct Strokes {
    std::vector<std::uint32_t> pixels;
    int firstRow = 0, endRow = 0;
};

const Strokes& strokePixels(const GraphicsLibraryState& state, int x, int y, const char* text) {
    static std::unordered_map<std::string, Strokes> known;
    const bool vertical = state.direction == VERT_DIR;
    // Only two faces are built in; every other font is drawn with the small one.
    const bool gothic = state.font == GOTHIC_FONT;
    std::string key = std::to_string(gothic) + ' ' + std::to_string(state.charsize) + ' ' + std::to_string(vertical) +
                      ' ' + std::to_string(x) + ' ' + std::to_string(y) + ' ' + text;
    auto found = known.find(key);
    if (found != known.end()) return found->second;
    if (known.size() > 512) known.clear();

    Strokes strokes;
    std::vector<std::uint32_t>& pixels = strokes.pixels;
    const fonts::StrokeFont& font = gothic ? fonts::gothicFont() : fonts::smallFont();
    const double scale = fonts::strokeScale(gothic ? GOTHIC_FONT : SMALL_FONT, state.charsize);
    fonts::drawStrokeText(font, scale, x, y, text, [&](int sx, int sy) {
        std::int64_t px = sx, py = sy;  // wide enough to turn any point
        if (vertical) {
            // Turned a quarter anticlockwise about (x, y): the text reads upwards.
            px = x + (py - y);
            py = y - (std::int64_t(sx) - x);
        }
        if (px >= 0 && px < 640 && py >= 0 && py < 480) pixels.push_back(std::uint32_t(py * 640 + px));
    });
    if (!pixels.empty()) {
        const auto [low, high] = std::minmax_element(pixels.begin(), pixels.end());
        strokes.firstRow = int(*low / 640), strokes.endRow = int(*high / 640) + 1;
    }
    return known.emplace(std::move(key), std::move(strokes)).first->second;
}

}  // namespace

void outtextxy(int x, int y, const char* textstring) {
    Machine& m = Machine::current();
    if (!textstring || m.mode() != VideoMode::Vga640x480) return;
    const GraphicsLibraryState& state = m.graphicsState();
    const std::uint8_t colour = std::uint8_t(state.color);
    const Strokes& strokes = strokePixels(state, x, y, textstring);
    std::uint8_t* screen = m.vga640Rows(strokes.firstRow, strokes.endRow);
    for (std::uint32_t offset : strokes.pixels) screen[offset] = colour;
}

}  // namespace velmora
