#include "velmora/outputs/step_table.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace velmora {

namespace {

void putField(std::string& line, std::string_view text) {
    if (text.find_first_of(",\"\n") == std::string_view::npos) {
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

}  // namespace

std::unique_ptr<StepTable> StepTable::open(const std::string& path, std::string* error, std::int64_t fromNs,
                                           std::int64_t toNs) {
    std::string header = "write,routine,within,pixel x,pixel y,index";
    for (std::string_view name : stepColumnNames()) {
        header += ',';
        header += name;
    }
    header += ",vars\n";
    // Whole rows only, however the run ends (row_file.hpp).
    auto f = RowFile::open(path, "the step table ", header, error);
    if (!f) return nullptr;
    return std::unique_ptr<StepTable>(new StepTable(std::move(f), path, fromNs, toNs, stepColumnNames()));
}

StepTable::StepTable(std::unique_ptr<RowFile> file, std::string path, std::int64_t fromNs, std::int64_t toNs,
                     std::vector<std::string_view> columns)
    : file_(std::move(file)), path_(std::move(path)), from_(fromNs), to_(toNs), columns_(std::move(columns)) {}

StepTable::~StepTable() { close(); }

void StepTable::row(const WriteState& w, std::int64_t atNs) {
    if (!file_ || atNs < from_ || atNs >= to_) return;
    std::vector<std::string> columns(columns_.size());
    std::vector<bool> filled(columns_.size());
    std::string extra, within;
    for (auto f = w.routines.rbegin(); f != w.routines.rend(); ++f) {
        for (const Watched& v : f->vars) {
            std::size_t c = 0;
            while (c < columns_.size() && columns_[c] != v.name) ++c;
            if (c < columns_.size() && !filled[c]) {
                filled[c] = true;
                columns[c] = formatWatched(v);
            } else {
                if (!extra.empty()) extra += ' ';
                extra += std::string(f->routine) + "." + v.name + "=" + formatWatched(v);
            }
        }
        if (f != w.routines.rbegin()) within = std::string(f->routine) + (within.empty() ? "" : " > ") + within;
    }
    std::string line = std::to_string(w.write) + ",";
    putField(line, w.routines.empty() ? "" : w.routines.back().routine);
    line += ',';
    putField(line, within);
    line += "," + std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.index);
    for (const std::string& c : columns) {
        line += ',';
        putField(line, c);
    }
    line += ',';
    putField(line, extra);
    line += '\n';
    file_->put(line);
    ++rows_;
}

void StepTable::abandon() {
    if (file_) file_->abandon();
    file_.reset();
}

bool StepTable::close() {
    if (!file_) return true;
    const bool ok = file_->close();
    if (!ok) error_ = file_->error();
    file_.reset();
    return ok;
}

}  // namespace velmora
