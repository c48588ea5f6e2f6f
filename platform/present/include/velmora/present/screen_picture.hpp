// What changed on the screen since a front end last looked, beside the
// machine's picture of it (screen_image).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "velmora/pc/screen_image.hpp"

namespace velmora {

// The picture as the mode's memory holds it, one index a pixel, with each
// index's colour: for a front end that turns indices into colours as it
// draws, so that a change of colours costs no colour picture first.
struct IndexedView {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;  // the mode's memory, row by row: good until the machine runs on
    std::array<std::uint32_t, 256> colours{};  // 0x00RRGGBB
};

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
