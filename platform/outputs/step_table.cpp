#include <fcntl.h>
#include <unistd.h>

#include "velmora/outputs/step_table.hpp"

#include <array>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 30> columns = {
    "write", "routine", "within", "pixel x", "pixel y", "index",
    "x", "y", "p", "step",                             // _gLineBres, _gMidPtCircle
    "call", "p_in", "mirror", "octant x", "octant y",  // the textbook's names
    "offset", "wrapped",
    "i", "a", "b", "s",  // gLine1, surfaceV1, _gFanStep
    "deg",               // _gCircle1
    "i1", "off", "col", "f",  // the cone-filtered fans
    "y1", "y2",               // _gSurface
    "q",                      // the goblet of the shading and reflections
    "vars",
};
// Where the routines' variables begin and the columns the table fills itself.
constexpr std::size_t firstVariable = 6;
constexpr std::size_t callColumn = 10, offsetColumn = 15, wrappedColumn = 16;
static_assert(columns[callColumn] == "call" && columns[offsetColumn] == "offset" && columns[wrappedColumn] == "wrapped");

constexpr std::array<std::string_view, 14> callColumnNames = {
    "routine", "call", "within", "first write", "arguments",
    "dx", "dy", "2dy", "2(dy - dx)", "2dx", "2(dx - dy)", "r", "p0", "more",
};

std::FILE* openTable(const std::string& path, std::string* error, const char* what) {
    // Never through a symbolic link, like the recording.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
    if (!f) {
        if (fd >= 0) ::close(fd);
        if (error) *error = std::string("cannot write the ") + what + " " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    static_cast<void>(std::setvbuf(f, nullptr, _IOFBF, 1 << 16));
    return f;
}

void header(std::FILE* f, std::span<const std::string_view> names) {
    std::string line;
    for (std::string_view name : names) {
        if (!line.empty()) line += ',';
        line += name;
    }
    line += '\n';
    std::fputs(line.c_str(), f);
}

bool closeTable(std::FILE*& f) {
    if (!f) return true;
    bool ok = !std::ferror(f);
    ok = std::fclose(f) == 0 && ok;
    f = nullptr;
    return ok;
}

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
    if (double(px) != x->value || double(py) != y->value) return false;
    if (((px + 320 * py) & 0xFFFF) != w.offset) return false;
    return px < 0 || px >= 320 || py < 0 || py >= 200;
}

}  // namespace

std::span<const std::string_view> stepTableColumns() { return columns; }
std::span<const std::string_view> callTableColumns() { return callColumnNames; }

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
    std::FILE* f = openTable(path, error, "step table");
    if (!f) return nullptr;
    header(f, columns);
    return std::unique_ptr<StepTable>(new StepTable(f, path, fromNs, toNs));
}

StepTable::StepTable(std::FILE* file, std::string path, std::int64_t fromNs, std::int64_t toNs)
    : file_(file), path_(std::move(path)), from_(fromNs), to_(toNs) {}

StepTable::~StepTable() { close(); }

void StepTable::row(const WriteState& w, std::int64_t atNs) {
    if (!file_ || atNs < from_ || atNs >= to_) return;
    std::array<std::string, columns.size()> fields;
    std::array<bool, columns.size()> filled{};
    std::string extra;
    for (auto f = w.routines.rbegin(); f != w.routines.rend(); ++f) {
        for (const Watched& v : f->vars) {
            std::size_t c = firstVariable;
            while (c + 1 < columns.size() && columns[c] != v.name) ++c;
            if (c + 1 < columns.size() && c != callColumn && c != offsetColumn && c != wrappedColumn && !filled[c]) {
                filled[c] = true;
                fields[c] = formatWatched(v);
            } else {
                if (!extra.empty()) extra += ' ';
                extra += std::string(f->routine) + "." + v.name + "=" + formatWatched(v);
            }
        }
    }
    fields[0] = std::to_string(w.write);
    if (!w.routines.empty()) {
        fields[1] = w.routines.back().routine;
        fields[2] = withinOf(w, w.routines.size() - 1);
        if (w.routines.back().call) fields[callColumn] = std::to_string(w.routines.back().call);
    }
    fields[3] = std::to_string(w.x);
    fields[4] = std::to_string(w.y);
    fields[5] = std::to_string(w.index);
    fields[offsetColumn] = std::to_string(w.offset);
    if (w.offset >= 64000) fields[wrappedColumn] = "yes (below the screen)";
    else if (wrappedOnto(w)) fields[wrappedColumn] = "yes";
    fields.back() = extra;
    std::string line;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c) line += ',';
        appendCsvField(line, fields[c]);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    ++rows_;
}

bool StepTable::close() { return closeTable(file_); }

std::unique_ptr<CallTable> CallTable::open(const std::string& path, std::string* error) {
    std::FILE* f = openTable(path, error, "calls table");
    if (!f) return nullptr;
    header(f, callColumnNames);
    return std::unique_ptr<CallTable>(new CallTable(f, path));
}

CallTable::~CallTable() { close(); }

void CallTable::calls(const WriteState& w) {
    if (!file_) return;
    for (std::size_t k = 0; k < w.routines.size(); ++k) {
        const RoutineFrame& f = w.routines[k];
        if (!f.firstWrite) continue;
        std::array<std::string, callColumnNames.size()> fields;
        fields[0] = f.routine;
        fields[1] = std::to_string(f.call);
        fields[2] = withinOf(w, k);
        fields[3] = std::to_string(w.write);
        for (const Watched& a : f.arguments)
            fields[4] += (fields[4].empty() ? "" : " ") + std::string(a.name) + "=" + formatWatched(a);
        for (const Watched& b : f.board) {
            std::size_t c = 5;
            while (c + 1 < callColumnNames.size() && callColumnNames[c] != b.name) ++c;
            std::string& into = fields[c];
            if (c + 1 < callColumnNames.size() && into.empty()) into = formatWatched(b);
            else fields.back() += (fields.back().empty() ? "" : " ") + std::string(b.name) + "=" + formatWatched(b);
        }
        std::string line;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c) line += ',';
            appendCsvField(line, fields[c]);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file_);
        ++rows_;
    }
}

bool CallTable::close() { return closeTable(file_); }

}  // namespace velmora
