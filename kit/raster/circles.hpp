// Circles: the integer midpoint circle, one octant mirrored eight ways, and
// the parametric circle that steps an angle. Round in pixel units: the
// 320x200 mode's pixels are not square, and nothing corrects for it.
#pragma once

#include <cmath>
#include <cstdint>

#include "kit/device/display.hpp"
#include "kit/raster/step_columns.hpp"

namespace velmora {

// Colours (x, y) in col, counted by meter, and shows whoever watches the
// point and its mirror number (1 to 8 among a circle's eight images, in the
// order _gPlotEight writes them). Points off the screen wrap round in the
// video window.
template <class Meter>
inline void _gPlotImage(std::int16_t x, std::int16_t y, int mirror, std::uint8_t col, Meter& meter) {
    meter.amend("x", x);
    meter.amend("y", y);
    meter.amend("mirror", mirror);
    memPutPixel(x, y, col, meter);
}

// Colours the eight points (xc +- x, yc +- y) and (xc +- y, yc +- x) in col,
// each counted by meter. Points off the screen wrap round in the video window.
// The eight mirror images of one octant point. Points on an axis or on the
// diagonal coincide and are simply written again.
template <class Meter>
inline void _gPlotEight(std::int16_t xc, std::int16_t yc, std::int16_t x, std::int16_t y, std::uint8_t col,
                        Meter& meter) {
    _gPlotImage(std::int16_t(xc + x), std::int16_t(yc + y), 1, col, meter);
    _gPlotImage(std::int16_t(xc + x), std::int16_t(yc - y), 2, col, meter);
    _gPlotImage(std::int16_t(xc - x), std::int16_t(yc + y), 3, col, meter);
    _gPlotImage(std::int16_t(xc - x), std::int16_t(yc - y), 4, col, meter);
    _gPlotImage(std::int16_t(xc + y), std::int16_t(yc + x), 5, col, meter);
    _gPlotImage(std::int16_t(xc + y), std::int16_t(yc - x), 6, col, meter);
    _gPlotImage(std::int16_t(xc - y), std::int16_t(yc + x), 7, col, meter);
    _gPlotImage(std::int16_t(xc - y), std::int16_t(yc - x), 8, col, meter);
}

// The same eight points, counted by the circle routine that calls it.
inline void _gPlotPoints1(std::int16_t xc, std::int16_t yc, std::int16_t x, std::int16_t y, std::uint8_t col,
                          Routine& routine) {
    PixelBlock eight(routine, 8);
    _gPlotEight(xc, yc, x, y, col, eight);
}

// The same eight points, already counted by the circle that calls it.
inline void _gPlotPoints1(std::int16_t xc, std::int16_t yc, std::int16_t x, std::int16_t y, std::uint8_t col,
                          Reserved& reserved) {
    _gPlotEight(xc, yc, x, y, col, reserved);
}

// The same eight points, for a routine of your own: (xc +- x, yc +- y) and
// (xc +- y, yc +- x) in col.
inline void _gPlotPoints1(std::int16_t xc, std::int16_t yc, std::int16_t x, std::int16_t y, std::uint8_t col) {
    Routine routine("_gPlotPoints1");
    routine.watch("octant x", x, "octant y", y);
    _gPlotPoints1(xc, yc, x, y, col, routine);
}

// The midpoint circle's loop, for _gMidPtCircle: a circle of radius r about
// (xc, yc) in colour col, each pixel counted by meter. Points off the screen
// wrap round in the video window.
// From (0, r) clockwise to the diagonal. The test comes before each step, so
// the last point may lie on or just past the diagonal. The routine shows its
// octant point, the p that chose it (p_in; none at the first point), p as it
// stands when the point's eight images are written (p0 = 1 - r at the
// first) and the step taken: straight (x on, the textbook's E) or diagonal
// (x on and y down, SE). Returns the last x, which is the number of steps
// taken.
template <class Meter>
inline std::int16_t _gMidPtCircleSteps(std::int16_t xc, std::int16_t yc, std::int16_t r, std::uint8_t col,
                                       Meter& meter) {
    std::int16_t x = 0, y = r;
    std::int16_t p = std::int16_t(1 - r);
    meter.watch("octant x", x, "octant y", y, "p", p);
    _gPlotPoints1(xc, yc, x, y, col, meter);
    while (x < y) {
        const std::int16_t chose = p;
        if (p >= 0) --y;
        ++x;
        if (p < 0)
            p = std::int16_t(p + 2 * x + 1);
        else
            p = std::int16_t(p + 2 * (x - y) + 1);
        meter.watch("octant x", x, "octant y", y, "p_in", chose, "p", p, "step", chose < 0 ? "straight" : "diagonal");
        _gPlotPoints1(xc, yc, x, y, col, meter);
    }
    return x;
}

// A circle of radius r about (xc, yc) in colour col, by the midpoint
// algorithm. Points off the screen wrap round in the video window.
// x grows by one a step and stays below y, which starts at r: at most r steps
// of eight writes after the first eight. When that many fit before the
// machine's next stop they are counted at once and the loop only stores;
// what it did not write goes back.
inline void _gMidPtCircle(std::int16_t xc, std::int16_t yc, std::int16_t r, std::uint8_t col) {
    Routine routine("_gMidPtCircle");
    routine.arguments("xc", xc, "yc", yc, "r", r, "col", col);
    routine.board("r", r, "p0", 1 - r);
    const std::uint32_t most = 8 * (std::uint32_t(r > 0 ? r : 0) + 1);
    if (routine.reserve(most)) {
        Reserved reserved;
        const std::int16_t steps = _gMidPtCircleSteps(xc, yc, r, col, reserved);
        routine.giveBack(most - 8 * (std::uint32_t(steps) + 1));
    } else {
        _gMidPtCircleSteps(xc, yc, r, col, routine);
    }
}

// A circle of radius rad in colour col (its low 8 bits), point by point from
// the angle's cosine and sine. Points off the screen wrap round in the video
// window.
// About the screen centre whatever X and Y say. The angle accumulates in
// single precision and passes 6.4 after exactly 1280 steps, a little past a
// full turn, so the last points go over the first ones again.
inline void _gCircle1([[maybe_unused]] std::int16_t X, [[maybe_unused]] std::int16_t Y, std::int16_t rad,
                      std::int16_t col) {
    Routine routine("_gCircle1");
    float deg = 0;
    do {
        std::int16_t x = std::int16_t(static_cast<long double>(rad) * std::cos(double(deg)));
        std::int16_t y = std::int16_t(static_cast<long double>(rad) * std::sin(double(deg)));
        routine.watch("deg", deg, "x", x, "y", y);
        memPutPixel(std::int16_t(x + 160), std::int16_t(y + 100), std::uint8_t(col));
        deg = float(deg + 0.005);
    } while (!(deg > 6.4));
}

}  // namespace velmora
