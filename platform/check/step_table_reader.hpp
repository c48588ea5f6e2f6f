// Reads a step table (VELMORA_TRACE) one row at a time, so that a run's
// millions of rows never need to be held at once.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace velmora::check {

class StepTableReader {
public:
    // False, with one line in `error`, when the file cannot be read or its
    // first line is not a step table's header.
    bool open(const std::string& path, std::string& error);

    // The next row, fields by the header's columns; false at the end or
    // when a row is malformed (then `error` says which line).
    bool next(std::vector<std::string>& row, std::string& error);

    // The column of that name, or -1.
    int column(const std::string& name) const;
    const std::vector<std::string>& header() const { return header_; }
    const std::string& path() const { return path_; }
    std::uint64_t line() const { return line_; }

private:
    bool record(std::vector<std::string>& fields);
    std::ifstream in_;
    std::string path_;
    std::vector<std::string> header_;
    std::uint64_t line_ = 0;  // of the file, the last record's first
    std::uint64_t read_ = 0;  // lines read so far
};

}  // namespace velmora::check
