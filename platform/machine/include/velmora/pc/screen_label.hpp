// Words a program lays over its graphics screen, also drawn in its pixels,
// for a front end whose picture is too coarse for small print (the
// terminal's half-blocks shows them as its own characters).
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The words cover the mode pixels from (x, y), their top left, w x h of
// them, in the colour of register `colour`.
struct ScreenLabel {
    int x = 0, y = 0, w = 0, h = 0;
    std::string text;
    std::uint8_t colour = 15;
    bool operator==(const ScreenLabel&) const = default;
};

}  // namespace velmora
