// Input events from the page, four ints each: what, and three values.
#pragma once

#include <cstdint>

namespace velmora::browser {

enum Event : std::int32_t {
    KeyEvent = 1,      // a: the code; 0x100 | scan code for an extended key
    PointerEvent = 2,  // a, b: the place over the picture in 1/65536 of its width and height; c: buttons
    CommandEvent = 3,  // a: a teaching aids' Command, as velmora_page_aid named it (a page button)
};

}  // namespace velmora::browser
