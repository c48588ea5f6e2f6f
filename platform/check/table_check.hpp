// velmora-check's work: two step tables compared row by row, the first write
// that differs said with both rows side by side.
#pragma once

#include <string>
#include <vector>

namespace velmora::check {

// Status 0: the same writes (one line in `out` with their number); 1: they
// differ (the first difference in `out`); 2: a file that is no step table,
// or wrong arguments (one line in `err`).
int checkTables(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace velmora::check
