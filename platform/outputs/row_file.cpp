#include "velmora/outputs/row_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "velmora/outputs/recording_rescue.hpp"

namespace velmora {

namespace {
constexpr std::size_t bufferSize = 1 << 16;
}  // namespace

std::unique_ptr<RowFile> RowFile::open(const std::string& path, const char* what, std::string_view header,
                                       std::string* error) {
    std::unique_ptr<RowFile> f(new RowFile);
    if (!openOutput(path, what, f->out_, error)) return nullptr;
    f->what_ = what;
    f->buffer_.reset(new char[bufferSize]);
    armRowsRescue(f->out_.fd, f->out_.plain, f->out_.writing.c_str(), path.c_str(), what, f->buffer_.get());
    f->put(header);
    f->rows_ = f->rowsOnDisk_ = 0;  // the header is no row
    commitRows(0, f->used_, 0);
    return f;
}

RowFile::~RowFile() { close(); }

void RowFile::put(std::string_view row) {
    if (failed_ || closed_) return;
    if (used_ + row.size() > bufferSize && !flush()) return;
    if (row.size() > bufferSize) {
        // A row longer than the buffer goes out on its own, after the ones before.
        for (std::size_t done = 0; done < row.size();) {
            const ssize_t w = ::write(out_.fd, row.data() + done, row.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return fail(w < 0 ? errno : EIO);
            done += std::size_t(w);
        }
        bytesOnDisk_ += std::int64_t(row.size());
        rowsOnDisk_ = ++rows_;
        commitRows(off_t(bytesOnDisk_), 0, rows_);
        return;
    }
    std::memcpy(buffer_.get() + used_, row.data(), row.size());
    used_ += row.size();
    ++rows_;
    commitRows(off_t(bytesOnDisk_), used_, rows_);
}

bool RowFile::flush() {
    for (std::size_t done = 0; done < used_;) {
        const ssize_t w = ::write(out_.fd, buffer_.get() + done, used_ - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            fail(w < 0 ? errno : EIO);
            return false;
        }
        done += std::size_t(w);
    }
    bytesOnDisk_ += std::int64_t(used_);
    used_ = 0;
    rowsOnDisk_ = rows_;
    commitRows(off_t(bytesOnDisk_), 0, rows_);
    return true;
}

// Nothing more is kept: a plain file goes at once (whatever had the name
// before stays), a FIFO or device is closed.
void RowFile::fail(int e) {
    if (failed_) return;
    failed_ = true;
    used_ = 0;
    disarmRowsRescue();
    wasPlain_ = out_.plain;
    error_ = "cannot write " + what_ + out_.path + ": " + std::strerror(e) + " after " + std::to_string(rowsOnDisk_) +
             (rowsOnDisk_ == 1 ? " row" : " rows") + (out_.plain ? "; the file was removed" : "");
    abandonOutput(out_);
}

void RowFile::abandon() {
    if (closed_) return;
    closed_ = true;
    disarmRowsRescue();
    abandonOutput(out_);
}

bool RowFile::close() {
    if (closed_) return !failed_;
    if (!failed_) flush();
    closed_ = true;
    if (failed_) return false;
    disarmRowsRescue();
    wasPlain_ = out_.plain;
    if (!finishOutput(out_)) {
        const int e = errno;
        error_ = "cannot write " + what_ + out_.path + ": " + std::strerror(e) + "; the file was removed";
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace velmora
