// The frame every demonstration shares: text introduction, a key, the
// 320x200 mode with the colour ramp on registers 1..64, the pictures, a key,
// the text screen again with the closing text, and a last key.
#pragma once

#include "kit/raster/raster.hpp"

namespace velmora {

inline void beginPicture() {
    getch();
    setMCGA();
    _gSetG_Pal(1, 64);
}

inline void endPicture() {
    getch();
    setText();
}

}  // namespace velmora
