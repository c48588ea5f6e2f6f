// One figure of the playground: a routine and its arguments, as the command
// line, the keys, the mouse or the page's address give them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playground/routines.hpp"

namespace velmora::playground {

struct Figure {
    const RoutineEntry* routine = nullptr;
    // A line: (xa, ya) to (xb, yb). A circle: centre (xa, ya), radius r, and
    // (xb, yb) the point it was drawn through (a student drags it).
    std::int16_t xa = 20, ya = 10, xb = 30, yb = 18, r = 10;
    std::uint8_t colour = 15;
};

// The figure a student starts with: the textbook's line.
Figure firstFigure();

// `WORD ARGS...` (line XA YA XB YB [COLOUR], circle XC YC R [COLOUR],
// aaline XA YA XB YB, or a routine's name with its shape's arguments).
// False with one line in `error` saying what is wrong.
bool parseFigure(const std::vector<std::string>& words, Figure& out, std::string& error);

// What the command line would say to draw it again.
std::string describe(const Figure& f);

// The same ends drawn by another routine: a line becomes the circle about
// its first end through its second, and back.
Figure withRoutine(const Figure& f, const RoutineEntry& routine);

}  // namespace velmora::playground
