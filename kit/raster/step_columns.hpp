// The variables the kit's routines show (Routine::watch) that a step table
// (VELMORA_TRACE) gives a column each, in the table's order. A routine's
// other names, and a program's own, go to the table's last column unless the
// program names them too (a StepColumns of its own, rank 1).
#pragma once

#include <iterator>

#include "velmora/seam.hpp"

namespace velmora {
namespace detail {

// After the point, p and the step, the names a textbook gives a line's or
// a circle's rows: the routine's call in the run, the p that chose the pixel
// (p_in), the circle's mirror image and octant point, and where the write
// went (offset, wrapped). call, offset and wrapped the table fills itself.
inline constexpr const char* kitStepColumnNames[] = {
    "x",  "y",   "p",   "step",  // _gLineBres, _gMidPtCircle
    "call", "p_in", "mirror", "octant x", "octant y", "offset", "wrapped",
    "i",  "a",   "b",   "s",     // gLine1, surfaceV1, _gFanStep
    "deg",                       // _gCircle1
    "i1", "off", "col", "f",     // the cone-filtered fans
    "y1", "y2",                  // _gSurface
};

}  // namespace detail
namespace detail {

// Registered before main: each program that includes the kit has these columns.
inline const StepColumns kitStepColumns{kitStepColumnNames, std::size(kitStepColumnNames), 0};

}  // namespace detail
}  // namespace velmora
