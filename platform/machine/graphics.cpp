// The graphics library's calls, drawing into the machine's 640x480 screen.
#include "velmora/graphics.hpp"

#include <algorithm>
#include <string>
#include <string_view>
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

// The screen offsets a text's strokes cover, and the rows
// they lie in. The menu of the lesson browser draws the same twenty texts
// every frame, so what a text covers is worked out once and kept.
struct Strokes {
    std::vector<std::uint32_t> pixels;
    int firstRow = 0, endRow = 0;
    // Every pixel held `standsIn` on `standsOn` when its rows' notes had
    // come to `standsSince`: while none of those rows is noted again, they
    // still do, and drawing the text again in that colour changes nothing.
    const Machine* standsOn = nullptr;
    std::uint64_t standsSince = 0;
    std::uint8_t standsIn = 0;
};

// What a text's strokes depend on. Looked up with the caller's text as it
// stands (no string is made for a lookup); kept with a copy of it.
template <class Text>
struct StrokeKey {
    int x = 0, y = 0, charsize = 0;
    bool gothic = false, vertical = false;
    Text text;
};
using KeptKey = StrokeKey<std::string>;
using LookedUpKey = StrokeKey<std::string_view>;

struct StrokeKeyHash {
    using is_transparent = void;
    template <class Text>
    std::size_t operator()(const StrokeKey<Text>& k) const {
        std::size_t h = std::hash<std::string_view>{}(k.text);
        for (int v : {k.x, k.y, k.charsize, int(k.gothic) << 1 | int(k.vertical)}) h = h * 1000003u ^ std::size_t(v);
        return h;
    }
};

struct StrokeKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const StrokeKey<A>& a, const StrokeKey<B>& b) const {
        return a.x == b.x && a.y == b.y && a.charsize == b.charsize && a.gothic == b.gothic &&
               a.vertical == b.vertical && std::string_view(a.text) == std::string_view(b.text);
    }
};

Strokes& strokePixels(const GraphicsLibraryState& state, int x, int y, const char* text) {
    static std::unordered_map<KeptKey, Strokes, StrokeKeyHash, StrokeKeyEqual> known;
    // Only two faces are built in; every other font is drawn with the small one.
    const bool gothic = state.font == GOTHIC_FONT;
    const bool vertical = state.direction == VERT_DIR;
    const LookedUpKey key{x, y, state.charsize, gothic, vertical, text};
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
    // One colour for the whole text: the order of its pixels does not show,
    // so each is kept once, in screen order.
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    if (!pixels.empty()) strokes.firstRow = int(pixels.front() / 640), strokes.endRow = int(pixels.back() / 640) + 1;
    KeptKey kept{x, y, state.charsize, gothic, vertical, std::string(text)};
    return known.emplace(std::move(kept), std::move(strokes)).first->second;
}

bool stillDrawn(const Machine& m, const Strokes& strokes, std::uint8_t colour) {
    if (strokes.standsOn != &m || strokes.standsIn != colour) return false;
    for (int r = strokes.firstRow; r < strokes.endRow; ++r)
        if (m.vga640RowNoted(r) > strokes.standsSince) return false;
    return true;
}

}  // namespace

// A text whose every stroke pixel already holds its colour changes nothing
// and notes no row: the lesson browser's menu draws the same texts every
// frame, and a picture that stands still is then not looked at again. Where
// nothing has been written in the text's rows since it was drawn in that
// colour, its pixels are not even looked at.
void outtextxy(int x, int y, const char* textstring) {
    Machine& m = Machine::current();
    if (!textstring || m.mode() != VideoMode::Vga640x480) return;
    const GraphicsLibraryState& state = m.graphicsState();
    const std::uint8_t colour = std::uint8_t(state.color);
    Strokes& strokes = strokePixels(state, x, y, textstring);
    if (stillDrawn(m, strokes, colour)) return;
    std::uint8_t* screen = m.vga640Unnoted();
    bool differ = false;
    for (std::uint32_t offset : strokes.pixels)
        if (screen[offset] != colour) {
            screen[offset] = colour;
            differ = true;
        }
    if (differ) m.vga640Rows(strokes.firstRow, strokes.endRow);
    strokes.standsOn = &m;
    strokes.standsSince = Machine::vga640NotesSoFar();
    strokes.standsIn = colour;
}

}  // namespace velmora
