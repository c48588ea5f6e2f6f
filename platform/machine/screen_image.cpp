#include "velmora/pc/screen_image.hpp"

#include <algorithm>
#include <cstring>

#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

namespace {

// The arrow: '#' black outline, '.' white inside.
const char* const arrow[] = {
    "#",         "##",        "#.#",       "#..#",      "#...#",     "#....#",
    "#.....#",   "#......#",  "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#",  "##  #..#",  "#    #..#", "      ##",
};

template <std::size_t N>
void paletteOf(const std::array<Rgb6, N>& colours, std::vector<std::array<std::uint8_t, 3>>& out) {
    out.resize(N);
    for (std::size_t i = 0; i < N; ++i) out[i] = {expand6(colours[i].r), expand6(colours[i].g), expand6(colours[i].b)};
}

// One row of a text cell's glyph as bits, the underline cursor included.
std::uint8_t glyphBits(const TextScreen& t, int row, int col, int line, bool cursor) {
    if (cursor && row == t.cursorRow() && col == t.cursorCol() && line >= 14) return 0xFF;
    return fonts::cp437Glyphs[t.cell(row, col).ch][line];
}

// The ink (bits set) and the paper of a cell; bit 7 of the attribute blinks, which is not shown.
std::uint8_t ink(const Cell& c) { return c.attr & 0x0F; }
std::uint8_t paper(const Cell& c) { return (c.attr >> 4) & 0x07; }

}  // namespace

ModeSize modeSize(VideoMode mode) {
    switch (mode) {
    case VideoMode::Mode13h: return {320, 200};
    case VideoMode::Vga640x480: return {640, 480};
    case VideoMode::Text80x25: break;
    }
    return {640, 400};
}

namespace {

// The one renderer: each pixel of the current mode as colours[its index],
// into `out` (modeSize() of the mode). An indexed image passes the indices
// through; a colour frame passes each index's colour.
template <class Pixel>
void render(const Machine& m, Pixel* out, const Pixel (&colours)[256], bool cursor) {
    switch (m.mode()) {
    case VideoMode::Mode13h: {
        const std::uint8_t* memory = m.displayMemory().data();
        for (int i = 0; i < 64000; ++i) out[i] = colours[memory[i]];
        break;
    }
    case VideoMode::Vga640x480: {
        const std::vector<std::uint8_t>& memory = m.vga640();
        for (std::size_t i = 0; i < memory.size(); ++i) out[i] = colours[memory[i] & 0x0F];
        break;
    }
    case VideoMode::Text80x25: {
        const TextScreen& t = m.text();
        for (int r = 0; r < TextScreen::rows; ++r)
            for (int c = 0; c < TextScreen::cols; ++c) {
                const Cell& cell = t.cell(r, c);
                const Pixel fg = colours[ink(cell)], bg = colours[paper(cell)];
                for (int line = 0; line < 16; ++line) {
                    const std::uint8_t bits = glyphBits(t, r, c, line, cursor);
                    Pixel* row = out + std::size_t(r * 16 + line) * 640 + c * 8;
                    for (int x = 0; x < 8; ++x) row[x] = (bits & (0x80 >> x)) ? fg : bg;
                }
            }
        break;
    }
    }
}

// The 8-bit palette of the current mode.
void paletteNow(const Machine& m, std::vector<std::array<std::uint8_t, 3>>& palette) {
    switch (m.mode()) {
    case VideoMode::Mode13h: paletteOf(m.registers().all(), palette); break;
    case VideoMode::Vga640x480: paletteOf(m.palette16(), palette); break;
    case VideoMode::Text80x25: paletteOf(defaultTextPalette(), palette); break;
    }
}

}  // namespace

void screenImage(const Machine& m, IndexedImage& img, bool cursor) {
    static const auto identity = [] {
        struct Table {
            std::uint8_t at[256];
        } t{};
        for (int i = 0; i < 256; ++i) t.at[i] = std::uint8_t(i);
        return t;
    }();
    const ModeSize size = modeSize(m.mode());
    img.width = size.width, img.height = size.height;
    img.pixels.resize(std::size_t(size.width) * size.height);
    paletteNow(m, img.palette);
    render(m, img.pixels.data(), identity.at, cursor);
}

IndexedImage screenImage(const Machine& m) {
    IndexedImage img;
    screenImage(m, img, false);
    return img;
}

void drawPointer(RgbFrame& frame, int x, int y) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; arrow[r][c]; ++c) {
            char p = arrow[r][c];
            int px = x + c, py = y + r;
            if (p == ' ' || px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
            frame.pixels[std::size_t(py) * frame.width + px] = p == '#' ? 0x000000 : 0xFFFFFF;
        }
}

void composeFrame(const Machine& m, RgbFrame& frame, bool cursorOn) {
    // The colours straight from the mode's registers, nothing kept between
    // calls: a front end draws the last picture from an exit handler, after
    // the C++ run-time may have destroyed whatever a static held.
    std::uint32_t colours[256] = {};
    auto from = [&](const auto& registers) {
        for (std::size_t i = 0; i < registers.size(); ++i) colours[i] = rgb888(registers[i]);
    };
    switch (m.mode()) {
    case VideoMode::Mode13h: from(m.registers().all()); break;
    case VideoMode::Vga640x480: from(m.palette16()); break;
    case VideoMode::Text80x25: from(defaultTextPalette()); break;
    }
    const ModeSize size = modeSize(m.mode());
    frame.width = size.width, frame.height = size.height;
    frame.pixels.resize(std::size_t(size.width) * size.height);
    render(m, frame.pixels.data(), colours, cursorOn);
    const MouseDriver& mouse = m.mouse();
    if (mouse.visible() && m.mode() != VideoMode::Text80x25) drawPointer(frame, mouse.x(), mouse.y());
}

std::uint32_t colourAt(const Machine& m, int x, int y) {
    if (m.mode() != VideoMode::Text80x25) return rgb888(m.inspect(x, y).colour);
    const Cell& cell = m.text().cell(y / 16, x / 8);
    const bool set = glyphBits(m.text(), y / 16, x / 8, y % 16, false) & (0x80 >> (x % 8));
    return rgb888(defaultTextPalette()[set ? ink(cell) : paper(cell)]);
}

}  // namespace velmora
