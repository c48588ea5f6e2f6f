#include "playground/routines.hpp"

#include <cstdlib>
#include <vector>

#include "kit/raster/raster.hpp"

namespace velmora::playground {

namespace {

// gLine1's colour is signed; the low 8 bits are what it writes either way.
void secondLine(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb, std::uint16_t col) {
    gLine1(xa, ya, xb, yb, std::int16_t(col));
}

// The antialiasing demonstration's band: half-width 3, colours 30, 40 and 50
// of the ramp, spread across the line's minor axis as the caller must choose.
void antialiasedLine(std::int16_t xa, std::int16_t ya, std::int16_t xb, std::int16_t yb, std::uint16_t) {
    if (std::abs(yb - ya) <= std::abs(xb - xa))
        _gAntiAliasedLineV_G(xa, ya, xb, yb, 3, 3, 30, 30);
    else
        _gAntiAliasedLineH_G(xa, ya, xb, yb, 3, 3, 30, 30);
}

std::vector<RoutineEntry>& table() {
    static std::vector<RoutineEntry> all = {
        {"_gLineBres", "line", "p", Shape::Line, _gLineBres, nullptr, false, true, false},
        {"gLine1", "gline1", "s", Shape::Line, secondLine, nullptr, false, true, false},
        {"_gMidPtCircle", "circle", "p", Shape::Circle, nullptr, _gMidPtCircle, false, true, false},
        {"_gAntiAliasedLine", "aaline", "p", Shape::Line, antialiasedLine, nullptr, true, false, false},
    };
    return all;
}

}  // namespace

std::span<const RoutineEntry> routines() { return table(); }

const RoutineEntry* findRoutine(std::string_view word) {
    for (const RoutineEntry& r : table())
        if (word == r.command || word == r.name) return &r;
    return nullptr;
}

bool addStudentRoutine(const RoutineEntry& entry) {
    if (findRoutine(entry.name)) return false;
    table().push_back(entry);
    return true;
}

}  // namespace velmora::playground
