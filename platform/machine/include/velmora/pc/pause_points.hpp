// Where the machine pauses by itself (VELMORA_PAUSE_AT): before the first
// write of a routine the program calls ("_gLineBres"; a routine called from
// inside another, such as a fan's lines, writes as part of that one), before
// write N ("write 584181"), or at a moment of machine time ("12.5s");
// several separated by commas, each once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct PausePoint {
    enum Kind : std::uint8_t { Routine, Write, Time } kind = Routine;
    std::string routine;     // Routine: the name a Routine gives itself
    std::uint64_t write = 0;  // Write: 1 = the run's first pixel write
    std::int64_t ns = 0;      // Time: machine time
    bool operator==(const PausePoint&) const = default;
};

// False, with the item that is wrong in `why`, unless every item is one.
bool parsePausePoints(std::string_view text, std::vector<PausePoint>& out, std::string& why);

}  // namespace velmora
