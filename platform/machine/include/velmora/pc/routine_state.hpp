// What the program was doing at a write: the routines at work (each with its
// variables as it last showed them, see Routine::watch) and the write itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/pc/colour_registers.hpp"
#include "velmora/seam.hpp"

namespace velmora {

struct RoutineFrame {
    std::uint32_t depth = 0;  // among the Routine calls under way
    const char* routine = "";
    std::vector<Watched> vars;
    SourceLine at;  // the watch line: where in the routine it is
    std::uint64_t serial = 0;  // which call at this depth (WatchSlot::calls)
    std::uint64_t call = 0;    // this routine's calls in the run, this one included (CallNumbers); 0 unknown
    bool firstWrite = false;   // this write is the first the call was seen to make
    std::vector<Watched> arguments, board;  // Routine::arguments, Routine::board (at the first write only)
};

// The routine calls under way that have shown their variables since they
// began, the outermost first.
std::vector<RoutineFrame> routinesAtWork();

// Numbers each routine's calls in the order their first writes are seen
// (call 1 of _gLineBres, call 2 of _gLineBres, call 1 of myLine...).
class CallNumbers {
public:
    void number(std::vector<RoutineFrame>& frames);

private:
    struct Seen {
        std::uint64_t serial = 0, call = 0;
    };
    Seen seen_[16];  // by depth (watchDepths)
    std::vector<std::pair<std::string, std::uint64_t>> counts_;  // calls so far, by routine name
};

struct WriteState {
    enum Kind : std::uint8_t { None, Pixel, Register } kind = None;
    std::uint64_t write = 0;    // pixel writes so far in this run, this one included (1 = the first)
    int x = -1, y = -1;         // the pixel (mode 13h), or -1
    int offset = -1;            // its window offset
    int index = -1;             // its colour index
    int port = -1, value = -1;  // a register write: the port and the byte written
    int colourRegister = -1;    // the register the pixel selects, or the one being written
    Rgb6 colour;                // that register's colour after the write
    std::vector<RoutineFrame> routines;  // outermost first; empty if none was watched

    const RoutineFrame* innermost() const { return routines.empty() ? nullptr : &routines.back(); }
    // The variable of that name, looked for from the innermost routine out.
    const Watched* variable(std::string_view name) const;
};

// The step table's named columns as the kit and the program registered them
// (StepColumns): the kit's first, each name once.
std::vector<std::string_view> stepColumnNames();

// "12" for a whole number, "0.25" otherwise, or the word.
std::string formatWatched(const Watched& v);

}  // namespace velmora
