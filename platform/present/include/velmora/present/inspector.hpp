// The inspector: what one pixel of the picture holds, as two lines of text
// (headings, and the values under them) with the colour register's 6-bit
// components; in text mode the cell's column and row, its character and
// attribute.
#pragma once

#include <cstdio>
#include <string>

#include "velmora/pc/machine.hpp"

namespace velmora {

struct Inspector {
    std::string heading, values;  // CP437
    bool operator==(const Inspector&) const = default;
};

inline Inspector inspectorAt(const Machine& m, int x, int y) {
    const PixelInfo p = m.inspect(x, y);
    char v[64];
    switch (m.mode()) {
    case VideoMode::Mode13h:
        std::snprintf(v, sizeof v, "%3d,%-3d  %5d %5d  %2d %2d %2d", p.x, p.y, p.offset, p.index, p.colour.r,
                      p.colour.g, p.colour.b);
        return {"  x,y   offset index  R  G  B", v};
    case VideoMode::Vga640x480:
        std::snprintf(v, sizeof v, "%3d,%-3d  %5d  %2d %2d %2d", p.x, p.y, p.index, p.colour.r, p.colour.g,
                      p.colour.b);
        return {"  x,y    index  R  G  B", v};
    case VideoMode::Text80x25: break;
    }
    // The glyph itself: a control code shows as what CP437 draws for it.
    std::snprintf(v, sizeof v, "%3d,%-3d  %4d   %c   %02Xh", x / 8, y / 16, p.index, p.index ? p.index : ' ',
                  p.attribute);
    return {"col,row  code  chr attr", v};
}

}  // namespace velmora
