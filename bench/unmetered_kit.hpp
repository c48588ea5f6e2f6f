// The kit's line, circle and fan loops with the machine left out: the same
// steps in the same order, each pixel a bare byte store into the video
// window. What the kit routines cost over these is what the machine's
// accounting (and the routines' state for a watcher) costs them.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kit/raster/lines.hpp"

namespace velmora::unmetered {

// The offset is cut to 16 bits and x is not clipped, so a pixel past the right edge lands on the
// next row: (320, 0) and (0, 1) both give offset 320.
inline void putPixel(std::int16_t x, std::int16_t y, std::uint8_t col) {
    vga[std::uint16_t(std::uint16_t(320 * y) + std::uint16_t(x))] = col;
}

// Moves one pixel at a time along the longer axis, while p decides whether the other axis moves
// too. From (0, 0) to (4, 2) at slope 0.5, p runs 0, -4, 0, -4, 0 and y runs 0, 1, 1, 2, 2.
// Coinciding ends give one pixel.
inline void lineBres(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb, std::uint16_t col) {
    const float slope = _gGetSlope(xa, ya, xb, yb);
    const std::uint8_t c = std::uint8_t(col);
    const std::int16_t dx = std::int16_t(std::abs(std::int16_t(xa - xb)));
    const std::int16_t dy = std::int16_t(std::abs(std::int16_t(ya - yb)));
    // Swapping the ends does not change the slope's sign, so step holds whichever end the loop
    // starts from. A level line gets -1 but never uses it, as p stays at -dx.
    const std::int16_t step = slope > 0 ? 1 : -1;
    std::int16_t p, x, y;
    if (std::fabs(slope) <= 1.0f) {
        p = std::int16_t(2 * dy - dx);
        std::int16_t xEnd;
        if (xa > xb) {
            x = xb, y = yb, xEnd = xa;
        } else {
            x = xa, y = ya, xEnd = xb;
        }
        putPixel(x, y, c);
        while (x < xEnd) {
            ++x;
            if (p < 0) {
                p = std::int16_t(p + 2 * dy);
            } else {
                p = std::int16_t(p + 2 * (dy - dx));
                y = std::int16_t(y + step);
            }
            putPixel(x, y, c);
        }
    } else {
        p = std::int16_t(2 * dx - dy);
        std::int16_t yEnd;
        if (ya > yb) {
            x = xb, y = yb, yEnd = ya;
        } else {
            x = xa, y = ya, yEnd = yb;
        }
        putPixel(x, y, c);
        while (y < yEnd) {
            ++y;
            if (p < 0) {
                p = std::int16_t(p + 2 * dx);
            } else {
                p = std::int16_t(p + 2 * (dx - dy));
                x = std::int16_t(x + step);
            }
            putPixel(x, y, c);
        }
    }
}

// When x is 0 or equals y, some of the eight points coincide and their byte is stored again.
inline void plotPoints(std::int16_t xc, std::int16_t yc, std::int16_t x, std::int16_t y, std::uint8_t col) {
    putPixel(std::int16_t(xc + x), std::int16_t(yc + y), col);
    putPixel(std::int16_t(xc + x), std::int16_t(yc - y), col);
    putPixel(std::int16_t(xc - x), std::int16_t(yc + y), col);
    putPixel(std::int16_t(xc - x), std::int16_t(yc - y), col);
    putPixel(std::int16_t(xc + y), std::int16_t(yc + x), col);
    putPixel(std::int16_t(xc + y), std::int16_t(yc - x), col);
    putPixel(std::int16_t(xc - y), std::int16_t(yc + x), col);
    putPixel(std::int16_t(xc - y), std::int16_t(yc - x), col);
}

inline void midPtCircle(std::int16_t xc, std::int16_t yc, std::int16_t r, std::uint8_t col) {
    std::int16_t x = 0, y = r;
    plotPoints(xc, yc, x, y, col);
    std::int16_t p = std::int16_t(1 - r);
    while (x < y) {
        // Both tests must see the old p, which is then updated from the new x and y. With r = 10,
        // p runs -9, -6, -1, 6, and the next step takes y to 9 at x = 4.
        if (p >= 0) --y;
        ++x;
        if (p < 0)
            p = std::int16_t(p + 2 * x + 1);
        else
            p = std::int16_t(p + 2 * (x - y) + 1);
        plotPoints(xc, yc, x, y, col);
    }
}

// The x-major fan of _gAntiAliasedLineV_G for equal half-widths (h2 >= h1).
inline void antiAliasedLineV(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t h1,
                             std::int16_t h2, std::uint16_t a1, std::uint16_t a2) {
    // Works outwards from the centre line, which is drawn twice at i1 = 0. Half-widths of 3 with
    // a1 = a2 = 30 give offsets 0, 1, 2 in colours 30, 40, 50. An h2 of 0 skips the divisions.
    for (std::int16_t i1 = 0; i1 < h2; ++i1) {
        std::int16_t off = std::int16_t(std::int16_t(h1 * i1) / h2);
        std::uint16_t col = std::uint16_t(a1 + std::uint16_t(a2 * i1) / std::uint16_t(h2));
        lineBres(x1, std::int16_t(y1 - off), x2, std::int16_t(y2 - i1), col);
        lineBres(x1, std::int16_t(y1 + off), x2, std::int16_t(y2 + i1), col);
    }
}

}  // namespace velmora::unmetered
