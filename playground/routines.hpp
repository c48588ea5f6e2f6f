// The routines the playground can draw, by name: the kit's two integer
// lines, its midpoint circle and its antialiased line, and any routine a
// student adds (playground/student/README.md says how).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::playground {

enum class Shape : std::uint8_t { Line, Circle };

using LineRoutine = void (*)(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb, std::uint16_t col);
using CircleRoutine = void (*)(std::int16_t xc, std::int16_t yc, std::int16_t r, std::uint8_t col);

struct RoutineEntry {
    const char* name;      // as the routine calls itself (its Routine's name)
    const char* command;   // the command-line word that picks it ("line"), or its name
    const char* decision;  // the name of its decision variable ("p", "s"), or "" for none
    Shape shape;
    LineRoutine line = nullptr;
    CircleRoutine circle = nullptr;
    bool ramp = false;      // draws with the colour ramp in registers 1..64
    bool colour = true;     // takes a colour from the command line
    bool student = false;
};

// The kit's routines first, then the students', in the order they were added.
std::span<const RoutineEntry> routines();
// By command word or name; null when there is none.
const RoutineEntry* findRoutine(std::string_view word);

// A student's routine joins the playground by name (see VELMORA_PLAYGROUND_LINE).
bool addStudentRoutine(const RoutineEntry& entry);

}  // namespace velmora::playground

// In a file of playground/student/: the routine `fn` (the kit's line
// signature) appears in the playground as `name`, after the kit's own.
#define VELMORA_PLAYGROUND_LINE(fn)                                                           \
    static const bool velmoraPlaygroundAdded_##fn = ::velmora::playground::addStudentRoutine( \
        {#fn, #fn, "p", ::velmora::playground::Shape::Line, fn, nullptr, false, true, true})
#define VELMORA_PLAYGROUND_CIRCLE(fn)                                                         \
    static const bool velmoraPlaygroundAdded_##fn = ::velmora::playground::addStudentRoutine( \
        {#fn, #fn, "p", ::velmora::playground::Shape::Circle, nullptr, fn, false, true, true})
