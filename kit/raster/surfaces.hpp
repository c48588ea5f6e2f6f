// Surfaces and the 3D room: a square room 0..100 x 0..100 seen from a point
// inside it, its visible walls drawn in perspective as stacks of cone-filtered
// bands, and a stand-alone surface strip of plain lines. Experimental: both
// wall routines write their working values to the console as they go.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kit/device/console.hpp"
#include "kit/raster/antialias.hpp"
#include "kit/raster/lines.hpp"

namespace velmora {

// A wall is drawn unless its flag is F; the room itself only uses T and F.
enum class __flag { F, T, L, R };  // scoped: no one-letter names in a program's namespace

// The screen row of a wall's foot at distance l; draws nothing.
// The screen row of a wall's foot lies 484/l below the horizon. A distance
// of 0 has no row; _gSurface never asks for one.
inline std::int16_t _gGetY(std::int16_t l) {
    if (l == 0) return 0;
    return std::int16_t(484 / l);
}

// The length of the hypotenuse of a right triangle with sides x and y, cut to
// 16 bits; draws nothing.
inline std::int16_t _g3rdSide(double x, double y) {
    return std::int16_t(std::sqrt(double(static_cast<long double>(x) * x + static_cast<long double>(y) * y)));
}

// A surface strip of plain Bresenham lines, colour col rising to col + 15.
// Points off the screen wrap round in the video window.
// A strip from the near foot (x1, y1) to the far foot (x2, y2): lines that
// climb one row a line at the far end and h1/h2 rows at the near end, the
// colour rising by 15 over h2 lines. When the far end runs off the top before
// h2 lines, the rest (up to h1) go in colour 50 from the near end to where
// each line, continued from there, meets row 0. All quotients are signed
// 16-bit; h2 = 0 is no strip at all.
inline void surfaceV1(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t h1,
                      std::int16_t h2, std::int16_t col) {
    if (h2 == 0) return;
    Routine routine("surfaceV1");
    std::int16_t a = 0;
    for (; y2 - a > 0; ++a) {
        routine.watch("a", a, "col", col + std::int16_t(15 * a) / h2);
        _gLineBres(x1, std::int16_t(y1 - std::int16_t(h1 * a) / h2), x2, std::int16_t(y2 - a),
                   std::uint16_t(col + std::int16_t(15 * a) / h2));
    }
    if (a >= h2) return;
    const float slope = _gGetSlope(x1, y1, x2, y2);
    for (; a < h1; ++a) {
        const std::int16_t yn = std::int16_t(y1 - std::int16_t(h1 * a) / h2);
        std::int16_t xb = x1;  // a vertical strip meets row 0 straight above
        if (x1 != x2) {
            const float s = (float(h1 / h2) - 1) * a / float(std::int16_t(x2 - x1)) + slope;
            const double column = x1 - yn / double(s);
            if (!(std::fabs(column) < 32768)) continue;  // level with row 0: it never gets there
            xb = std::int16_t(column);
        }
        routine.watch("a", a, "col", 50);
        _gLineBres(x1, yn, xb, 0, 50);
    }
}

// One wall of the 3D room in perspective, as stacked antialiased bands in
// colours 1..63. Bands above the screen are left out; what lies below wraps
// round in the video window.
// One wall between screen angles theta1 and theta2 (radians from the left
// edge of a 60-degree view), whose ends are at distances p1 and p2. The wall
// is a stack of bands from its foot upwards, each band brightest along its
// centre, the upper one drawn last; the end with the smaller bands decides
// how many reach the top. Bands whose centre is more than half a band above
// row 0 at either end are left out. A distance of 0 (a wall at the eye) is
// not drawn.
inline void _gSurface(__flag f2, std::int16_t p1, std::int16_t p2, float theta1, float theta2) {
    if (f2 == __flag::F) return;
    if (p1 == 0 || p2 == 0) return;
    std::int16_t p11 = _gGetY(p1), p12 = _gGetY(p2);
    std::int16_t h1 = std::int16_t(430 / p1), h2 = std::int16_t(430 / p2);
    std::int16_t x1 = std::int16_t(static_cast<long double>(theta1) * 320.0f / 1.0472);
    std::int16_t x2 = std::int16_t(static_cast<long double>(theta2) * 320.0f / 1.0472);
    if (h1 < 3) h1 = 3;
    if (h2 < 3) h2 = 3;
    std::int16_t n = h1 < h2 ? std::int16_t((p11 + 100) / h1) : std::int16_t((p12 + 100) / h2);
    cout << "n= " << n << endl;
    Routine routine("_gSurface");
    for (std::int16_t i1 = 0; i1 <= n - 2; ++i1) {
        std::int16_t y1 = std::int16_t(p11 + 100 - h1 / 2 - i1 * h1);
        std::int16_t y2 = std::int16_t(p12 + 100 - h2 / 2 - i1 * h2);
        routine.watch("i1", i1, "y1", y1, "y2", y2);
        if (y1 + h1 / 2 >= 0 && y2 + h2 / 2 >= 0) _gAntiAliasedLineV_G(x1, y1, x2, y2, h1, h2, 1, 63);
    }
    cout << " p2i1*h1 = " << p2 << endl << n;
    cout << "        h1  " << h1 << "h2" << h2;
}

// The 3D room from the viewpoint (x, y), looking theta degrees: its visible
// walls drawn by _gSurface.
// The walls seen from (x, y) looking theta degrees from the +X axis: the far
// wall (Y = 100), the right wall (X = 100) and the near wall (Y = 0), found
// by where the view's left edge (theta) and right edge (theta - 60) meet
// them. Only 1..89 degrees from inside the room (1..99 either way) is drawn:
// theta = 0 would divide by its zero slope, and a viewpoint on or outside a
// wall would put a wall at distance 0 or behind the eye.
inline void _gDisplayBackGround(std::int16_t x, std::int16_t y, std::int16_t theta) {
    __flag f1 = __flag::T, f2 = __flag::T, f3 = __flag::T;
    const float m = float(std::tan(theta * 0.0174533));
    const float m1 = float(std::tan((theta - 60) * 0.0174533));
    if (theta < 0 || theta >= 90) return;
    if (theta == 0 || x < 1 || x > 99 || y < 1 || y > 99) return;
    float theta1, theta2;
    std::int16_t p[4] = {0, 0, 0, 0};

    // The left edge meets the far wall, or beyond its corner the right wall.
    std::int16_t x11 = std::int16_t(x + (100 - y) / static_cast<long double>(m));
    if (x11 >= 100) {
        f1 = __flag::F;
        cout << "GGGGGGGG";
        std::int16_t y11 = std::int16_t(y + (100 - x) * static_cast<long double>(m));
        p[1] = _g3rdSide(y11 - y, 100 - x);
        theta1 = 0;
    } else {
        p[1] = _g3rdSide(100 - x, 100 - y);
        p[0] = _g3rdSide(x11 - x, 100 - y);
        theta1 = float(theta * 0.0174533 - std::atan2(100 - y, 100 - x));
    }
    // Looking past 60 degrees the right edge may meet the far wall too.
    if (m1 > 0) {
        std::int16_t x12 = std::int16_t(x + (100 - y) / static_cast<long double>(m1));
        if (x12 <= 100) {
            f2 = __flag::F;
            f3 = __flag::F;
            theta1 = 1.0472f;
            p[1] = _g3rdSide(x12 - x, 100 - y);
        }
    }
    // The right edge meets the right wall, or beyond its corner the near wall.
    std::int16_t y12 = std::int16_t(y + (100 - x) * static_cast<long double>(m1));
    if (y12 >= 0) {
        f3 = __flag::F;
        theta2 = 1.0472f;
        p[2] = _g3rdSide(std::abs(y - y12), 100 - x);
    } else {
        theta2 = float(std::atan2(y, 100 - x) + theta * 0.0174533);
        p[2] = _g3rdSide(100 - x, y);
        std::int16_t x13 = std::int16_t(x - y / static_cast<long double>(m1));
        p[3] = _g3rdSide(x13 - x, y);
    }
    cout << theta1 << "  " << theta2 << "  " << p[1] << p[2] << int(f2);
    _gSurface(f1, p[0], p[1], 0, theta1);
    _gSurface(f2, p[1], p[2], theta1, theta2);
    _gSurface(f3, p[2], p[3], theta2, 1.0472f);
    cout << "  " << p[1] << "  p  " << p[2];
}

}  // namespace velmora
