// A student's own line routine, as one would bring it to the playground: the
// kit's line signature, a Routine that names it and watches its variables,
// and one line that adds it by name. This one steps x or y by one and the
// other axis by the slope in floating point, rounding each point (the DDA),
// so its pixels can be set beside _gLineBres's.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kit/raster/raster.hpp"
#include "playground/routines.hpp"

namespace velmora {

void ddaLine(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb, std::uint16_t col) {
    Routine routine("ddaLine");
    const int steps = std::max(std::abs(xb - xa), std::abs(yb - ya));
    const float dx = steps ? float(xb - xa) / float(steps) : 0.0f;
    const float dy = steps ? float(yb - ya) / float(steps) : 0.0f;
    float x = xa, y = ya;
    for (int i = 0; i <= steps; ++i) {
        const auto px = std::int16_t(std::lround(x)), py = std::int16_t(std::lround(y));
        routine.watch("i", i, "x", px, "y", py);
        memPutPixel(px, py, std::uint8_t(col), routine);
        x += dx;
        y += dy;
    }
}

VELMORA_PLAYGROUND_LINE(ddaLine);

}  // namespace velmora
