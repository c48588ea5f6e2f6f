// The step table: one CSV row a pixel write, with the routine that made it
// and that routine's variables, for a teacher to hand out or a student to
// check a routine of their own against (velmora-check).
//
// Columns: write, routine, within (the routines it was called from, the
// outermost first), pixel x, pixel y (where the write landed; -1, -1 for the
// window's offsets 64000..65535, below the screen), index, then one column
// for each name the kit and the program registered (StepColumns, from the
// kit's headers and the program's own): the kit's begin x, y, p, step,
// call, p_in, mirror, octant x, octant y, offset, wrapped. Of these the
// table fills three itself: call (which call of the routine, numbered in
// the run), offset (in the video window) and wrapped ("yes" when the
// routine's point lies off the screen and wrapped onto it, "yes (below the
// screen)" when it is not shown). Last, vars: whatever else was watched, as
// routine.name=value separated by blanks. A variable goes to its column from
// the innermost routine that has it; the same name further out goes to vars.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/outputs/row_file.hpp"
#include "velmora/pc/routine_state.hpp"

namespace velmora {

// `text` as one CSV field (quoted when it holds a comma, quote or line end).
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
    bool close();  // false if the rows could not all be written (error() says why)
    const std::string& error() const { return error_; }
    // Dropped unwritten: whatever had its name before stays as it was.
    void abandon();
    const std::string& path() const { return path_; }
    std::uint64_t rows() const { return rows_; }

private:
    StepTable(std::unique_ptr<RowFile> file, std::string path, std::int64_t fromNs, std::int64_t toNs,
              std::vector<std::string_view> columns);
    std::unique_ptr<RowFile> file_;
    std::string path_, error_;
    std::int64_t from_, to_;
    std::uint64_t rows_ = 0;
    std::vector<std::string_view> columns_;  // the named ones, fixed at the header
    int call_ = -1, offset_ = -1, wrapped_ = -1;  // the named ones the table fills, or -1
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
    bool close();  // as the step table's
    const std::string& error() const { return error_; }
    void abandon();
    const std::string& path() const { return path_; }
    std::uint64_t rows() const { return rows_; }

private:
    CallTable(std::unique_ptr<RowFile> file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
    std::unique_ptr<RowFile> file_;
    std::string path_, error_;
    std::uint64_t rows_ = 0;
};

}  // namespace velmora
