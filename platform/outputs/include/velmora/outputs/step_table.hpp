// The step table: one CSV row a pixel write, with the routine that made it
// and that routine's variables, for a teacher to hand out or a student to
// check a routine of their own against.
//
// Columns: write, routine, within (the routines it was called from, the
// outermost first), pixel x, pixel y, index, then one column for each
// variable name the kit and the program registered (StepColumns, from the
// kit's headers and the program's own), then vars: whatever else was
// watched, as routine.name=value separated by blanks. A variable goes to its
// column from the innermost routine that has it; the same name further out
// goes to vars.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/outputs/row_file.hpp"
#include "velmora/pc/routine_state.hpp"

namespace velmora {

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
};

}  // namespace velmora
