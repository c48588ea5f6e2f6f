// Lines: Bresenham's integer line, the line of the whole kit, and a second
// integer line built on sign steps.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kit/device/display.hpp"
#include "kit/raster/step_columns.hpp"

namespace velmora {

// The sign of a: 1, 0 or -1.
inline std::int16_t sgn(std::int32_t a) { return a > 0 ? 1 : a < 0 ? -1 : 0; }

// The slope (yb - ya) / (xb - xa) of the line between two points; draws
// nothing.
// 32000 stands for "vertical" (a single point included), steeper than any
// slope two screen points can have.
inline float _gGetSlope(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb) {
    if (xa == xb) return 32000.0f;
    return float(std::int16_t(yb - ya)) / float(std::int16_t(xb - xa));
}

// A line from (xa, ya) to (xb, yb) in colour col (its low 8 bits), by
// Bresenham's algorithm. Points off the screen wrap round in the video window,
// as every memPutPixel does.
// Both ends are drawn, one pixel per column (x-major) or per row (y-major),
// always from the left or the top end, so swapping the ends changes nothing.
// The slope is used once, to pick the major axis and the minor step's sign;
// the loop is 16-bit additions and one sign test a pixel. A tie (p = 0)
// takes the minor step. At each pixel the routine shows its point, the p
// that chose it (p_in, a textbook's p_k; none at the first pixel), p as it
// stands after the step, and which step it took; once a call, its ends and
// what goes on the board before the loop.
inline void _gLineBres(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb, std::uint16_t col) {
    Routine routine("_gLineBres");
    routine.arguments("xa", xa, "ya", ya, "xb", xb, "yb", yb, "col", col);
    const float slope = _gGetSlope(xa, ya, xb, yb);
    const std::uint8_t c = std::uint8_t(col);
    const std::int16_t dx = std::int16_t(std::abs(std::int16_t(xa - xb)));
    const std::int16_t dy = std::int16_t(std::abs(std::int16_t(ya - yb)));
    const std::int16_t step = slope > 0 ? 1 : -1;
    std::int16_t p, x, y;
    if (std::fabs(slope) <= 1.0f) {
        p = std::int16_t(2 * dy - dx);
        routine.board("dx", dx, "dy", dy, "2dy", 2 * dy, "2(dy - dx)", 2 * (dy - dx), "p0", p);
        std::int16_t xEnd;
        if (xa > xb) {
            x = xb, y = yb, xEnd = xa;
        } else {
            x = xa, y = ya, xEnd = xb;
        }
        routine.watch("x", x, "y", y, "p", p);
        memPutPixel(x, y, c, routine);
        while (x < xEnd) {
            ++x;
            const std::int16_t chose = p;
            if (p < 0) {
                p = std::int16_t(p + 2 * dy);
                routine.watch("x", x, "y", y, "p_in", chose, "p", p, "step", "straight");
            } else {
                p = std::int16_t(p + 2 * (dy - dx));
                y = std::int16_t(y + step);
                routine.watch("x", x, "y", y, "p_in", chose, "p", p, "step", "diagonal");
            }
            memPutPixel(x, y, c, routine);
        }
    } else {
        p = std::int16_t(2 * dx - dy);
        routine.board("dx", dx, "dy", dy, "2dx", 2 * dx, "2(dx - dy)", 2 * (dx - dy), "p0", p);
        std::int16_t yEnd;
        if (ya > yb) {
            x = xb, y = yb, yEnd = ya;
        } else {
            x = xa, y = ya, yEnd = yb;
        }
        routine.watch("x", x, "y", y, "p", p);
        memPutPixel(x, y, c, routine);
        while (y < yEnd) {
            ++y;
            const std::int16_t chose = p;
            if (p < 0) {
                p = std::int16_t(p + 2 * dx);
                routine.watch("x", x, "y", y, "p_in", chose, "p", p, "step", "straight");
            } else {
                p = std::int16_t(p + 2 * (dx - dy));
                x = std::int16_t(x + step);
                routine.watch("x", x, "y", y, "p_in", chose, "p", p, "step", "diagonal");
            }
            memPutPixel(x, y, c, routine);
        }
    }
}

// A line from (a, b) towards (c, d) in colour col (its low 8 bits), built on
// sign steps. Points off the screen wrap round in the video window.
// Steps from the start towards the end, diagonal or straight, and stops one
// short of the end: max(|c - a|, |d - b|) pixels, none for equal ends. When
// |u| = |v| the y axis counts as major; every step is diagonal either way.
inline void gLine1(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t col) {
    const std::int32_t u = std::int16_t(c - a), v = std::int16_t(d - b);
    const std::int32_t d1x = sgn(u), d1y = sgn(v);
    std::int32_t d2x = sgn(u), d2y = 0;
    std::int32_t m = std::abs(u), n = std::abs(v);
    if (!(m > n)) {
        d2x = 0;
        d2y = sgn(v);
        m = std::abs(v);
        n = std::abs(u);
    }
    std::int32_t s = m / 2;
    Routine routine("gLine1");
    for (std::int16_t i = 0; i < m; ++i) {
        routine.watch("i", i, "a", a, "b", b, "s", s);
        memPutPixel(a, b, std::uint8_t(col), routine);
        s += n;
        if (s >= m) {
            s -= m;
            a = std::int16_t(a + d1x);
            b = std::int16_t(b + d1y);
        } else {
            a = std::int16_t(a + d2x);
            b = std::int16_t(b + d2y);
        }
    }
}

}  // namespace velmora
