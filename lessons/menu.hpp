// The title menu: a title and six captions, drawn again on every frame, with
// the row under the pointer lit and its sub-topics shown at the right.
#pragma once

#include <cstdint>

namespace velmora {

struct SubCaption {
    std::int16_t y;
    const char* text;
};

struct MenuRow {
    const char* caption;  // at x = 150
    std::int16_t y;
    std::int16_t bandLow, bandHigh;  // lit while bandLow < pointer y < bandHigh
    SubCaption subs[3];              // at x = 450; a null text ends the list
    void (*click)();
};

extern const MenuRow menu[6];

// One frame of the menu: title, captions, the lit row and its click, then the
// wait for the retrace and the pointer.
void menuFrame();

}  // namespace velmora
