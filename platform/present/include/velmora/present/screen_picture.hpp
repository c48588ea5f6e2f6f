// What changed on the screen since a front end last looked, beside the
// machine's picture of it (screen_image).
#pragma once

#include <cstdint>
#include <vector>

#include "velmora/pc/screen_image.hpp"

namespace velmora {

// What changed since the last picture: everything the picture depends on
// (the mode's memory, its colours, the pointer, the text cursor) kept as
// bytes. Comparing them in place costs far less than drawing the picture;
// of the 640x480 screen only the rows written since the last look.
class ScreenChanges {
public:
    // True when the picture may differ from the one last seen; remembers this one.
    bool changed(const Machine& m);
    void forget() { bytes_.clear(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t notesSeen_ = 0;  // of the 640x480 screen's rows, when bytes_ were last taken
};

}  // namespace velmora
