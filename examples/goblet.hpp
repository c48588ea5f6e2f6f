// The goblet of the shading and reflection demonstrations, one line index at
// a time: for i with q = i / 8, the two halves of the bowl from the rim on
// row 50 to the neck on row 100, and the two stem columns from row 150 up to
// the neck. The rim is centred on x, the neck and stem on x + 1.
#pragma once

#include "kit/raster/raster.hpp"

namespace velmora {

// The goblet's q gets a column of its own in the step table, after the kit's.
namespace goblet_step_columns {
inline constexpr const char* names[] = {"i", "q", "col"};
inline const StepColumns shown{names, std::size(names), 1};
}  // namespace goblet_step_columns

// Shows the line index and the intensity (the colour index on the ramp) that
// the shading chose for it.
inline void gobletLines(std::int16_t x, std::int16_t i, std::uint16_t col) {
    Routine routine("gobletLines");
    std::int16_t q = std::int16_t(i / 8);
    routine.watch("i", i, "q", q, "col", col);
    _gLineBres(std::int16_t(x - i), 50, std::int16_t(x + 1 - q), 100, col);
    _gLineBres(std::int16_t(x + i), 50, std::int16_t(x + 1 + q), 100, col);
    _gLineBres(std::int16_t(x + 1 - q), 150, std::int16_t(x + 1 - q), 100, col);
    _gLineBres(std::int16_t(x + 1 + q), 150, std::int16_t(x + 1 + q), 100, col);
}

}  // namespace velmora
