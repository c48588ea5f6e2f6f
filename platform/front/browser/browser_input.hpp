// Input events from the page, four ints each: what, and three values.
#pragma once

#include <cstdint>

namespace velmora::browser {

enum Event : std::int32_t {
    KeyEvent = 1,      // a: the code; 0x100 | scan code for an extended key
    PointerEvent = 2,  // a, b: the place over the picture in 1/65536 of its width and height; c: buttons
    CommandEvent = 3,  // a: a teaching-aid command (Command below)
};

enum class Command : std::int32_t { PauseResume = 1, StepPixel = 2, StepFrame = 3 };

}  // namespace velmora::browser
