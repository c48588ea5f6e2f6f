#include "velmora/pc/snapshot.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "velmora/fonts/cp437.hpp"
#include "velmora/pc/machine.hpp"

namespace velmora {

IndexedImage screenImage(const Machine& m) {
    IndexedImage img;
    switch (m.mode()) {
    case VideoMode::Mode13h: {
        img.width = 320, img.height = 200;
        img.pixels.assign(m.windowBytes().begin(), m.windowBytes().begin() + 64000);
        for (const Rgb6& c : m.registers().all()) img.palette.push_back({expand6(c.r), expand6(c.g), expand6(c.b)});
        break;
    }
    case VideoMode::Vga640x480: {
        img.width = 640, img.height = 480;
        img.pixels = m.vga640();
        for (const Rgb6& c : m.palette16()) img.palette.push_back({expand6(c.r), expand6(c.g), expand6(c.b)});
        break;
    }
    case VideoMode::Text80x25: {
        img.width = 640, img.height = 400;
        img.pixels.assign(640 * 400, 0);
        for (const Rgb6& c : defaultTextPalette()) img.palette.push_back({expand6(c.r), expand6(c.g), expand6(c.b)});
        const TextScreen& t = m.text();
        for (int r = 0; r < TextScreen::rows; ++r)
            for (int c = 0; c < TextScreen::cols; ++c) {
                const Cell& cell = t.cell(r, c);
                std::uint8_t fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
                for (int y = 0; y < 16; ++y) {
                    std::uint8_t bits = fonts::cp437Glyphs[cell.ch][y];
                    std::uint8_t* row = &img.pixels[(r * 16 + y) * 640 + c * 8];
                    for (int x = 0; x < 8; ++x) row[x] = (bits & (0x80 >> x)) ? fg : bg;
                }
            }
        break;
    }
    }
    return img;
}

std::string screenText(const Machine& m) {
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) {
        for (char c : m.text().rowText(r)) out += fonts::cp437ToUtf8(std::uint8_t(c));
        out += '\n';
    }
    return out;
}

bool writeScreenFiles(const Machine& m, const std::string& stem, std::string* error) {
    if (m.mode() == VideoMode::Text80x25) {
        std::ofstream txt(stem + ".txt", std::ios::binary);
        txt << screenText(m);
        txt.flush();
        if (!txt) {
            if (error) *error = "cannot write " + stem + ".txt";
            return false;
        }
    }
    return writePng(stem + ".png", screenImage(m), error);
}

void writeSnapshot(const Machine& m, const std::string& dir, int n) {
    static bool complained = false;
    char name[16];
    std::snprintf(name, sizeof name, "/%04d", n);
    std::string error;
    if (!writeScreenFiles(m, dir + name, &error) && !complained) {
        complained = true;
        std::fprintf(stderr, "velmora: snapshot failed: %s (further failures not reported)\n", error.c_str());
    }
}

}  // namespace velmora
