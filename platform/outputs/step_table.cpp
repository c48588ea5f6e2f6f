/*
 * Writes two CSV tables from the machine's pixel writes: the step table has a row for each write
 * in its time span, the calls table a row for each routine call at its first write. Both build a
 * list of fields and hand it to a RowFile as one complete line. Values without a free column of
 * their own are gathered in the last column. Once closed or abandoned, a table has no file and
 * ignores further writes.
 */
#include "velmora/outputs/step_table.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

// CallTable::calls fills the first five by position, looks for board values from "dx" on, and uses
// the last for what is left over, so the order here matters.
constexpr std::array<std::string_view, 14> callColumnNames = {
    "routine", "call", "within", "first write", "arguments",
    "dx", "dy", "2dy", "2(dy - dx)", "2dx", "2(dx - dy)", "r", "p0", "more",
};

// Whole rows only, however the run ends (row_file.hpp).
std::unique_ptr<RowFile> openTable(const std::string& path, std::string* error, const char* what,
                                   const std::string& header) {
    // The text ends in a space because the path follows it in messages, as in "cannot write the
    // step table out.csv: ...".
    return RowFile::open(path, (std::string("the ") + what + " ").c_str(), header, error);
}

// A table without a file, closed or abandoned earlier, gives true. The error is copied out first
// because the reset destroys the RowFile that holds it.
bool closeTable(std::unique_ptr<RowFile>& f, std::string& error) {
    if (!f) return true;
    const bool ok = f->close();
    if (!ok) error = f->error();
    f.reset();
    return ok;
}

void putLine(RowFile& f, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c) line += ',';
        appendCsvField(line, fields[c]);
    }
    line += '\n';
    // One put for the complete line: RowFile counts each put as a row, and a rescue keeps
    // everything up to the last one.
    f.put(line);
}

// Names the routines outside the given frame, outermost first, as in "main > box"; empty for frame
// 0.
std::string withinOf(const WriteState& w, std::size_t frame) {
    std::string within;
    for (std::size_t k = 0; k < frame; ++k) within += (within.empty() ? "" : " > ") + std::string(w.routines[k].routine);
    return within;
}

// Whether the routine's own point (x, y) is the one written and lies off
// the screen, so that the write wrapped onto it.
bool wrappedOnto(const WriteState& w) {
    const Watched* x = w.variable("x");
    const Watched* y = w.variable("y");
    if (!x || !y || x->word || y->word) return false;
    const long px = long(x->value), py = long(y->value);
    // A value with a fraction is no pixel position.
    if (double(px) != x->value || double(py) != y->value) return false;
    // Offsets are 16 bits wide with 320 bytes to a row. For x = 320, y = 10 the sum is 3520, which
    // is x = 0 in row 11; the offset matches while x is off the screen, so the write wrapped.
    if (((px + 320 * py) & 0xFFFF) != w.offset) return false;
    return px < 0 || px >= 320 || py < 0 || py >= 200;
}

int columnOf(const std::vector<std::string_view>& columns, std::string_view name) {
    const auto at = std::find(columns.begin(), columns.end(), name);
    return at == columns.end() ? -1 : int(at - columns.begin());
}

}  // namespace

// Quotes a field only when it holds a comma, quote or line break, and doubles the quotes inside: a
// "b" becomes "a ""b""".
void appendCsvField(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

std::unique_ptr<StepTable> StepTable::open(const std::string& path, std::string* error, std::int64_t fromNs,
                                           std::int64_t toNs) {
    // These six names, the step columns and "vars" must stay in the order in which row() pushes
    // its fields.
    std::string header = "write,routine,within,pixel x,pixel y,index";
    for (std::string_view name : stepColumnNames()) {
        header += ',';
        appendCsvField(header, name);
    }
    header += ",vars\n";
    auto f = openTable(path, error, "step table", header);
    if (!f) return nullptr;
    return std::unique_ptr<StepTable>(new StepTable(std::move(f), path, fromNs, toNs, stepColumnNames()));
}

StepTable::StepTable(std::unique_ptr<RowFile> file, std::string path, std::int64_t fromNs, std::int64_t toNs,
                     std::vector<std::string_view> columns)
    : file_(std::move(file)), path_(std::move(path)), from_(fromNs), to_(toNs), columns_(std::move(columns)),
      call_(columnOf(columns_, "call")), offset_(columnOf(columns_, "offset")), wrapped_(columnOf(columns_, "wrapped")) {}

StepTable::~StepTable() { close(); }

// Takes writes from from_ up to but not including to_; others leave no row and are not counted.
void StepTable::row(const WriteState& w, std::int64_t atNs) {
    if (!file_ || atNs < from_ || atNs >= to_) return;
    std::vector<std::string> columns(columns_.size());
    std::vector<bool> filled(columns_.size());
    // The columns the table fills are no routine's.
    for (int own : {call_, offset_, wrapped_})
        if (own >= 0) filled[std::size_t(own)] = true;
    std::string extra;
    // From the innermost routine outwards, so when two routines have a variable of the same name,
    // the inner one gets the column and the outer one goes to "vars".
    for (auto f = w.routines.rbegin(); f != w.routines.rend(); ++f) {
        for (const Watched& v : f->vars) {
            std::size_t c = 0;
            while (c < columns_.size() && columns_[c] != v.name) ++c;
            if (c < columns_.size() && !filled[c]) {
                filled[c] = true;
                columns[c] = formatWatched(v);
            } else {
                if (!extra.empty()) extra += ' ';
                // The routine's name goes in front, as in "line.x=5", since several routines may
                // add a value of the same name.
                extra += std::string(f->routine) + "." + v.name + "=" + formatWatched(v);
            }
        }
    }
    // A call number of 0 leaves the cell empty.
    if (call_ >= 0 && !w.routines.empty() && w.routines.back().call)
        columns[std::size_t(call_)] = std::to_string(w.routines.back().call);
    if (offset_ >= 0) columns[std::size_t(offset_)] = std::to_string(w.offset);
    if (wrapped_ >= 0)
        columns[std::size_t(wrapped_)] = w.offset >= 64000 ? "yes (below the screen)" : wrappedOnto(w) ? "yes" : "";
    std::vector<std::string> fields;
    // Six fixed fields in front and "vars" at the end make the 7.
    fields.reserve(columns.size() + 7);
    fields.push_back(std::to_string(w.write));
    fields.push_back(w.routines.empty() ? "" : w.routines.back().routine);
    fields.push_back(w.routines.empty() ? "" : withinOf(w, w.routines.size() - 1));
    fields.push_back(std::to_string(w.x));
    fields.push_back(std::to_string(w.y));
    fields.push_back(std::to_string(w.index));
    for (std::string& c : columns) fields.push_back(std::move(c));
    fields.push_back(extra);
    putLine(*file_, fields);
    ++rows_;
}

bool StepTable::close() { return closeTable(file_, error_); }

void StepTable::abandon() {
    // Must come before the reset: RowFile's destructor closes the file, which would put an
    // unfinished table in place.
    if (file_) file_->abandon();
    file_.reset();
}

std::span<const std::string_view> callTableColumns() { return callColumnNames; }

std::unique_ptr<CallTable> CallTable::open(const std::string& path, std::string* error) {
    std::string header;
    // Appended piece by piece: GCC 12's -Wrestrict misfires on "," + a temporary.
    for (std::string_view name : callColumnNames) {
        if (!header.empty()) header += ',';
        header += name;
    }
    header += '\n';
    auto f = openTable(path, error, "calls table", header);
    if (!f) return nullptr;
    return std::unique_ptr<CallTable>(new CallTable(std::move(f), path));
}

CallTable::~CallTable() { close(); }

// One write can add several rows, outermost routine first, when it is the first write of nested
// calls.
void CallTable::calls(const WriteState& w) {
    if (!file_) return;
    for (std::size_t k = 0; k < w.routines.size(); ++k) {
        const RoutineFrame& f = w.routines[k];
        if (!f.firstWrite) continue;
        std::vector<std::string> fields(callColumnNames.size());
        fields[0] = f.routine;
        fields[1] = std::to_string(f.call);
        fields[2] = withinOf(w, k);
        fields[3] = std::to_string(w.write);
        auto append = [](std::string& to, const Watched& v) {
            if (!to.empty()) to += ' ';
            to += v.name;
            to += '=';
            to += formatWatched(v);
        };
        for (const Watched& a : f.arguments) append(fields[4], a);
        for (const Watched& b : f.board) {
            // The search starts at "dx" and stops at the last column at the latest, so a name that
            // is not found ends on "more".
            std::size_t c = 5;
            while (c + 1 < callColumnNames.size() && callColumnNames[c] != b.name) ++c;
            // A second value for a column already filled also goes to "more", with its name, so
            // neither is lost.
            if (c + 1 < callColumnNames.size() && fields[c].empty()) fields[c] = formatWatched(b);
            else append(fields.back(), b);
        }
        putLine(*file_, fields);
        ++rows_;
    }
}

bool CallTable::close() { return closeTable(file_, error_); }

void CallTable::abandon() {
    if (file_) file_->abandon();
    file_.reset();
}

}  // namespace velmora
