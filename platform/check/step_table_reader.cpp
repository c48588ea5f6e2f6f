/*
 * Turns CSV text into rows whose width is checked against the header. open must succeed first,
 * because it stores the header that column searches and next measures rows by. Both open and next
 * take their fields from record, which also keeps the line numbers used in messages.
 */
#include "step_table_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora::check {

namespace {
// The columns every step table has, whichever program wrote it.
const char* const required[] = {"write", "routine", "pixel x", "pixel y", "index"};
}  // namespace

bool StepTableReader::open(const std::string& path, std::string& error) {
    path_ = path;
    in_.open(path, std::ios::binary);
    if (!in_) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!record(header_) || header_.empty() || header_[0] != "write") {
        error = path + " is not a step table: its first line is not the header VELMORA_TRACE writes (write,routine,...)";
        return false;
    }
    for (const char* name : required)
        if (column(name) < 0) {
            error = path + " is not a step table: it has no column \"" + name + "\"";
            return false;
        }
    return true;
}

int StepTableReader::column(const std::string& name) const {
    const auto at = std::find(header_.begin(), header_.end(), name);
    return at == header_.end() ? -1 : int(at - header_.begin());
}

// One CSV record: fields split at commas, quoted fields may hold commas,
// doubled quotes and line ends.
bool StepTableReader::record(std::vector<std::string>& fields) {
    fields.clear();
    std::string text;
    if (!std::getline(in_, text)) return false;
    line_ = ++read_;
    fields.emplace_back();
    bool quoted = false;
    for (std::size_t i = 0;; ++i) {
        if (i == text.size()) {
            if (!quoted) break;
            std::string more;
            if (!std::getline(in_, more)) break;  // an unclosed quote ends with the file
            ++read_;
            fields.back() += '\n';
            text = std::move(more);
            // Wraps to 0 at the loop's ++i, so the new line is scanned from its first character.
            i = std::size_t(-1);
            continue;
        }
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') fields.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r' || i + 1 != text.size()) {
            // Outside quotes a carriage return is dropped only at the end of a line, so CRLF and
            // LF files give the same fields.
            fields.back() += c;
        }
    }
    return true;
}

bool StepTableReader::next(std::vector<std::string>& row, std::string& error) {
    // error is left untouched at the end of the file; the caller passes it in empty to tell the
    // end from a malformed row.
    if (!record(row)) return false;
    // An empty line yields one empty field, so it is refused here, not skipped.
    if (row.size() != header_.size()) {
        error = path_ + ", line " + std::to_string(line_) + ": " + std::to_string(row.size()) +
                " fields where the header has " + std::to_string(header_.size()) + "; not a step table row";
        return false;
    }
    return true;
}

}  // namespace velmora::check
