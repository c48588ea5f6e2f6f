// The step table: one CSV row a pixel write, with the routine that made it
// and that routine's variables, for a teacher to hand out or a student to
// check a routine of their own against (velmora-check).
//
// Columns, the same in every program, in this order (stepTableColumns):
//   write      pixel writes so far in the run, this one included
//   routine    the innermost routine at work; within: those it was called
//              from, the outermost first ("_gAntiAliasedLineV_G")
//   pixel x, pixel y   where the write landed on the screen (-1, -1 for the
//              window's offsets 64000..65535, below the screen)
//   index      the colour index written
//   x, y       the point the routine writes (lines and circles alike)
//   p          the decision variable as it stands after the step
//   step       straight or diagonal (for circles, E or SE)
//   call       which call of the routine this is, numbered in the run
//   p_in       the decision variable that chose this pixel (a textbook's
//              p_k); empty at a call's first pixel
//   mirror     1..8: which of a circle's eight images of its octant point
//   octant x, octant y   that octant point
//   offset     the write's offset in the video window
//   wrapped    "yes" when the routine's point lies off the screen and
//              wrapped onto it; "yes (below the screen)" when it is not shown
//   i a b s deg i1 off col f y1 y2 q   the other kit routines' variables
//   vars       whatever else was watched, as routine.name=value separated
//              by blanks: a routine's own extra names
// A variable goes to its column from the innermost routine that has it; the
// same name further out goes to vars.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "velmora/pc/routine_state.hpp"

namespace velmora {

// The header's names, in order.
std::span<const std::string_view> stepTableColumns();

// `text` as one CSV field (quoted when it holds a comma, quote or newline).
void appendCsvField(std::string& line, std::string_view text);

class StepTable {
public:
    // Null, with the reason in `error`, if the file cannot be made. Only the
    // writes from `fromNs` to `toNs` of machine time go in.
    static std::unique_ptr<StepTable> open(const std::string& path, std::string* error, std::int64_t fromNs = 0,
                                           std::int64_t toNs = INT64_MAX);
    ~StepTable();
    StepTable(const StepTable&) = delete;
    StepTable& operator=(const StepTable&) = delete;

    void row(const WriteState& write, std::int64_t atNs);
    bool close();  // false if the rows could not all be written
    const std::string& path() const { return path_; }
    std::uint64_t rows() const { return rows_; }

private:
    StepTable(std::FILE* file, std::string path, std::int64_t fromNs, std::int64_t toNs);
    std::FILE* file_;
    std::string path_;
    std::int64_t from_, to_;
    std::uint64_t rows_ = 0;
};

// The calls table (VELMORA_TRACE_CALLS): one row a routine call, at its
// first write: routine, call, within, the write it began with, its
// arguments as name=value, then what a teacher writes on the board before
// the loop (callTableColumns), and any other such values in `more`.
std::span<const std::string_view> callTableColumns();

class CallTable {
public:
    static std::unique_ptr<CallTable> open(const std::string& path, std::string* error);
    ~CallTable();
    CallTable(const CallTable&) = delete;
    CallTable& operator=(const CallTable&) = delete;

    // A row for each routine of `write` whose first write this is.
    void calls(const WriteState& write);
    bool close();
    const std::string& path() const { return path_; }
    std::uint64_t rows() const { return rows_; }

private:
    CallTable(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    std::FILE* file_;
    std::string path_;
    std::uint64_t rows_ = 0;
};

}  // namespace velmora
