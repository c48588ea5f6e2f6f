// A rectangle in a front end's surface pixels.
#pragma once

namespace velmora {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace velmora
