#include "velmora/outputs/row_file.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "velmora/outputs/signals_held.hpp"
#include "velmora/outputs/write_all.hpp"
#include "velmora/pc/terminal_text.hpp"

namespace velmora {

namespace {

constexpr std::size_t bufferSize = 1 << 16;

// The files under way (the step table, the calls table), for
// closeRowFileNow: what each knows is only ever whole rows. The writer fills
// the state the handler does not read, then makes it the one it reads.
struct RowsState {
    off_t bytes;           // whole rows on the disk
    std::size_t buffered;  // whole rows in the buffer after them
    unsigned long long rows;
};
struct Slot {
    std::atomic<int> fd{-1};
    bool plain = false;
    const char* buffer = nullptr;
    RowsState states[2]{};
    std::atomic<int> current{0};
    char writing[4096], path[4096], shown[4096], what[64];
};
constexpr int slotCount = 4;
Slot slots[slotCount];

void copyText(char* to, std::size_t size, const std::string& from) {
    std::strncpy(to, from.c_str(), size - 1);
    to[size - 1] = 0;
}

// The slot taken, or -1 when all are (the file is then not rescued).
int arm(int fd, bool plain, const std::string& writing, const std::string& path, const std::string& what,
        const char* buffer) {
    const SignalsHeld held;
    for (int i = 0; i < slotCount; ++i) {
        Slot& s = slots[i];
        if (s.fd.load() >= 0) continue;
        copyText(s.writing, sizeof s.writing, writing);
        copyText(s.path, sizeof s.path, path);
        copyText(s.shown, sizeof s.shown, oneLine(path));
        copyText(s.what, sizeof s.what, what);
        s.plain = plain;
        s.buffer = buffer;
        s.states[0] = s.states[1] = RowsState{0, 0, 0};
        s.fd = fd;
        return i;
    }
    return -1;
}

void commit(int slot, std::int64_t bytes, std::size_t buffered, unsigned long long rows) {
    if (slot < 0) return;
    Slot& s = slots[slot];
    const int next = 1 - s.current.load();
    s.states[next] = RowsState{off_t(bytes), buffered, rows};
    s.current = next;
}

void disarm(int slot) {
    if (slot >= 0) slots[slot].fd = -1;
}

void sayNumber(unsigned long long n) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = 0;
    do digits[--i] = char('0' + n % 10), n /= 10;
    while (n > 0 && i > 0);
    writeAll(2, digits + i);
}

void closeNow(Slot& s) {
    const int fd = s.fd.exchange(-1);
    if (fd < 0) return;
    const RowsState st = s.states[s.current.load()];
    bool ok = !s.plain || ::ftruncate(fd, st.bytes) == 0;
    for (std::size_t done = 0; ok && done < st.buffered;) {
        const ssize_t w = s.plain ? ::pwrite(fd, s.buffer + done, st.buffered - done, st.bytes + off_t(done))
                                  : ::write(fd, s.buffer + done, st.buffered - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            // The rows before, still whole; a failure here leaves nothing better to do
            // (a cast to void does not quiet GCC's warn_unused_result).
            if (s.plain && ::ftruncate(fd, st.bytes) != 0) {
            }
            break;
        }
        done += std::size_t(w);
    }
    if (s.plain && ::rename(s.writing, s.path) != 0) ::unlink(s.writing);
    writeAll(2, "velmora: the program was ended: ");
    writeAll(2, s.what);
    writeAll(2, s.shown);
    writeAll(2, ok ? " ends on its last whole row, after " : " ends on its last row on the disk, before ");
    sayNumber(st.rows);
    writeAll(2, st.rows == 1 ? " row\n" : " rows\n");
}

}  // namespace

void closeRowFileNow() {
    for (Slot& s : slots) closeNow(s);
}

std::unique_ptr<RowFile> RowFile::open(const std::string& path, const char* what, std::string_view header,
                                       std::string* error) {
    std::unique_ptr<RowFile> f(new RowFile);
    if (!openOutput(path, what, f->out_, error)) return nullptr;
    f->what_ = what;
    f->buffer_.reset(new char[bufferSize]);
    f->slot_ = arm(f->out_.fd, f->out_.plain, f->out_.writing, path, what, f->buffer_.get());
    f->put(header);
    f->rows_ = f->rowsOnDisk_ = 0;  // the header is no row
    commit(f->slot_, 0, f->used_, 0);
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
        commit(slot_, bytesOnDisk_, 0, rows_);
        return;
    }
    std::memcpy(buffer_.get() + used_, row.data(), row.size());
    used_ += row.size();
    ++rows_;
    commit(slot_, bytesOnDisk_, used_, rows_);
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
    commit(slot_, bytesOnDisk_, 0, rows_);
    return true;
}

// Nothing more is kept: a plain file goes at once (whatever had the name
// before stays), a FIFO or device is closed.
void RowFile::fail(int e) {
    if (failed_) return;
    failed_ = true;
    used_ = 0;
    disarm(slot_);
    wasPlain_ = out_.plain;
    error_ = "cannot write " + what_ + out_.path + ": " + std::strerror(e) + " after " + std::to_string(rowsOnDisk_) +
             (rowsOnDisk_ == 1 ? " row" : " rows") + (out_.plain ? "; the unfinished file was removed" : "");
    abandonOutput(out_);
}

void RowFile::abandon() {
    if (closed_) return;
    closed_ = true;
    disarm(slot_);
    abandonOutput(out_);
}

bool RowFile::close() {
    if (closed_) return !failed_;
    if (!failed_) flush();
    closed_ = true;
    if (failed_) return false;
    disarm(slot_);
    wasPlain_ = out_.plain;
    if (!finishOutput(out_)) {
        const int e = errno;
        error_ = "cannot write " + what_ + out_.path + ": " + std::strerror(e) + "; the unfinished file was removed";
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace velmora
