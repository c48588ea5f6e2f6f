// Cone-filtered antialiased lines: a fan of Bresenham lines on both sides of
// the centre line, the colour index growing with the distance from it. On a
// ramp that dims as the index grows (_gSetG_Pal), the band's intensity falls
// off linearly from the centre: the profile of a cone. The half-widths may
// differ at the two ends, which gives wedges and trapezoids.
#pragma once

#include <cmath>
#include <cstdint>

#include "kit/device/console.hpp"
#include "kit/device/palette.hpp"
#include "kit/raster/lines.hpp"

namespace velmora {

// An antialiased line from (x1, y1) to (x2, y2): a band of half-width h1 at
// the first end and h2 at the second, colour a1 along the centre rising
// towards a1 + a2 at the edges. Points off the screen wrap round in the
// video window.
// The fan spreads vertically, for x-major lines. The wider end takes offsets
// of one row per fan line, the other end offsets scaled to its half-width.
// Pairs go from the centre outwards, the upper line first, so where fan lines
// share pixels the outer colour stays. Products keep 16 bits; the first form
// counts and divides unsigned, the second counts and divides its offsets
// signed, and for the arguments the programs pass the two agree. A negative
// half-width is no band at all: it draws nothing (and would send the unsigned
// count round the 16 bits).
inline void _gAntiAliasedLineV_G(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t h1,
                                 std::int16_t h2, std::uint16_t a1, std::uint16_t a2) {
    Routine routine("_gAntiAliasedLineV_G");
    if (h1 < 0 || h2 < 0) return;
    if (h2 < h1) {
        for (std::uint16_t i1 = 0; i1 < std::uint16_t(h1); ++i1) {
            std::uint16_t off = std::uint16_t(std::uint16_t(h2 * i1) / std::uint16_t(h1));
            std::uint16_t col = std::uint16_t(a1 + std::uint16_t(a2 * i1) / std::uint16_t(h1));
            routine.watch("i1", i1, "off", off, "col", col);
            _gLineBres(x1, std::int16_t(y1 - i1), x2, std::int16_t(y2 - off), col);
            _gLineBres(x1, std::int16_t(y1 + i1), x2, std::int16_t(y2 + off), col);
        }
    } else {
        for (std::int16_t i1 = 0; i1 < h2; ++i1) {
            std::int16_t off = std::int16_t(std::int16_t(h1 * i1) / h2);
            std::uint16_t col = std::uint16_t(a1 + std::uint16_t(a2 * i1) / std::uint16_t(h2));
            routine.watch("i1", i1, "off", off, "col", col);
            _gLineBres(x1, std::int16_t(y1 - off), x2, std::int16_t(y2 - i1), col);
            _gLineBres(x1, std::int16_t(y1 + off), x2, std::int16_t(y2 + i1), col);
        }
    }
}

// An antialiased line from (x1, y1) to (x2, y2), as _gAntiAliasedLineV_G draws
// it but for steep lines. Points off the screen wrap round in the video
// window.
// The same fan spread horizontally, for y-major lines; the left line of each
// pair first.
inline void _gAntiAliasedLineH_G(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t h1,
                                 std::int16_t h2, std::uint16_t a1, std::uint16_t a2) {
    Routine routine("_gAntiAliasedLineH_G");
    if (h1 < 0 || h2 < 0) return;
    if (h2 < h1) {
        for (std::uint16_t i1 = 0; i1 < std::uint16_t(h1); ++i1) {
            std::uint16_t off = std::uint16_t(std::uint16_t(h2 * i1) / std::uint16_t(h1));
            std::uint16_t col = std::uint16_t(a1 + std::uint16_t(a2 * i1) / std::uint16_t(h1));
            routine.watch("i1", i1, "off", off, "col", col);
            _gLineBres(std::int16_t(x1 - i1), y1, std::int16_t(x2 - off), y2, col);
            _gLineBres(std::int16_t(x1 + i1), y1, std::int16_t(x2 + off), y2, col);
        }
    } else {
        for (std::int16_t i1 = 0; i1 < h2; ++i1) {
            std::int16_t off = std::int16_t(std::int16_t(h1 * i1) / h2);
            std::uint16_t col = std::uint16_t(a1 + std::uint16_t(a2 * i1) / std::uint16_t(h2));
            routine.watch("i1", i1, "off", off, "col", col);
            _gLineBres(std::int16_t(x1 - off), y1, std::int16_t(x2 - i1), y2, col);
            _gLineBres(std::int16_t(x1 + off), y1, std::int16_t(x2 + i1), y2, col);
        }
    }
}

// An antialiased line from (x1, y1) to (x2, y2) seen in perspective,
// its half-widths from the distances l1 and l2. Points off the screen wrap round in the
// video window.
// An experiment: the half-widths come from two viewing distances, by
// perspective (242/d taken at depths l - 2.4 and l + 2.4), the fan sets up a
// green ramp of its own over entries 1..n, and the shifts t1, t2 move the
// fan's ends in x. It reports its branch on the console and draws a blue test
// line first.
//
// Where the half-widths cannot be used, the text and the blue test line still
// come (they do not depend on them) but the branch word and the fan do not:
// a distance within 2.4 of zero has no half-width (the expression divides by
// zero or changes sign), and a half-width of 0 facing a non-zero one would
// divide its shift by zero. Two zero half-widths are an empty fan, as ever.
inline void _gAntiAliasedLineG_G(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t l1,
                                 std::int16_t l2, float t1, float t2) {
    Routine routine("_gAntiAliasedLineG_G");
    const bool inCone = std::abs(l1) <= 2.4 || std::abs(l2) <= 2.4;
    auto halfWidth = [](std::int16_t l) {
        return std::int16_t(242 / (static_cast<long double>(l) - 2.4) - 242 / (static_cast<long double>(l) + 2.4));
    };
    const std::int16_t h1 = inCone ? 0 : halfWidth(l1), h2 = inCone ? 0 : halfWidth(l2);
    cout << "hasjghd";
    _gPal(1, 0, 0, 63);
    _gLineBres(21, 34, 300, 190, 1);
    if (inCone || (h1 == 0) != (h2 == 0)) return;
    if (h1 > h2) {
        cout << "if ";
        for (std::uint16_t i1 = 0; i1 < std::uint16_t(h1); ++i1) {
            float f = float(1 - static_cast<long double>(i1) / h1);
            _gPal(std::uint8_t(i1 + 1), 0, std::uint8_t(63 * static_cast<long double>(f)), 0);
            std::uint16_t off = std::uint16_t(std::uint16_t(h2 * i1) / std::uint16_t(h1));
            routine.watch("i1", i1, "f", f, "off", off);
            _gLineBres(x1, std::int16_t(y1 - i1), std::int16_t(x2 - t2 / static_cast<long double>(h2)),
                       std::int16_t(y2 - off), std::uint16_t(i1 + 1));
            _gLineBres(std::int16_t(x1 - t1 / static_cast<long double>(h1)), std::int16_t(y1 + i1),
                       std::int16_t(x2 + t2 / static_cast<long double>(h2)), std::int16_t(y2 + off),
                       std::uint16_t(i1 + 1));
        }
    } else {
        cout << "else";
        for (std::int16_t i1 = 0; i1 < h2; ++i1) {
            float f = float(1 - static_cast<long double>(i1) / h2);
            _gPal(std::uint8_t(i1 + 1), 0, std::uint8_t(63 * static_cast<long double>(f)), 0);
            std::int16_t off = std::int16_t(std::int16_t(i1 * h1) / h2);
            routine.watch("i1", i1, "f", f, "off", off);
            _gLineBres(x1, std::int16_t(y1 - off), std::int16_t(x2 - t2 / static_cast<long double>(h2)),
                       std::int16_t(y2 - i1), std::uint16_t(i1 + 1));
            _gLineBres(std::int16_t(x1 + t1 / static_cast<long double>(h1)), std::int16_t(y1 + off),
                       std::int16_t(x2 + t2 / static_cast<long double>(h2)), std::int16_t(y2 + i1),
                       std::uint16_t(i1 + 1));
        }
    }
}

}  // namespace velmora
