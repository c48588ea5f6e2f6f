#include "velmora/outputs/recording_rescue.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>  // rename
#include <cstring>
#include <iterator>

#include "velmora/host/ending_signals.hpp"
#include "velmora/outputs/signals_held.hpp"
#include "velmora/pc/terminal_text.hpp"

namespace velmora {

namespace {

std::atomic<int> rescueFd{-1};
std::atomic<off_t> committedBytes{0};
std::atomic<int> committedFrames{0};
char rescuePath[4096];
char finalPath[4096];   // where the whole file goes (renamed from rescuePath), or ""
char shownPath[4096];   // finalPath as a message shows it, on one line
char scratchPath[4096];
std::atomic<void (*)()> hostRestore{nullptr};

struct sigaction previous[std::size(endingSignals)];
bool installed[std::size(endingSignals)];
bool handlersInstalled = false;

void say(const char* s) {
    std::size_t n = std::strlen(s);
    while (n > 0) {
        const ssize_t w = ::write(2, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w, n -= std::size_t(w);
    }
}

void sayNumber(unsigned long long n) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = 0;
    do digits[--i] = char('0' + n % 10), n /= 10;
    while (n > 0 && i > 0);
    say(digits + i);
}

void copyPath(char (&to)[4096], const std::string& from) {
    std::strncpy(to, from.c_str(), sizeof to - 1);
    to[sizeof to - 1] = 0;
}

// ---- the step table (RowFile) ----

struct RowsState {
    off_t bytes;         // whole rows on the disk
    std::size_t buffered;  // whole rows in the buffer after them
    unsigned long long rows;
};
std::atomic<int> rowsFd{-1};
bool rowsPlain = false;
const char* rowsBuffer = nullptr;
RowsState rowsStates[2];
std::atomic<int> rowsCurrent{0};
char rowsWriting[4096], rowsPath[4096], rowsShown[4096], rowsWhat[64];

void finishRowsNow() {
    const int fd = rowsFd.exchange(-1);
    if (fd < 0) return;
    const RowsState st = rowsStates[rowsCurrent.load()];
    bool ok = true;
    if (rowsPlain) ok = ::ftruncate(fd, st.bytes) == 0;
    for (std::size_t done = 0; ok && done < st.buffered;) {
        const ssize_t w = rowsPlain ? ::pwrite(fd, rowsBuffer + done, st.buffered - done, st.bytes + off_t(done))
                                    : ::write(fd, rowsBuffer + done, st.buffered - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            if (rowsPlain) static_cast<void>(::ftruncate(fd, st.bytes));  // the rows before, still whole
            break;
        }
        done += std::size_t(w);
    }
    const unsigned long long rows = ok ? st.rows : 0;
    if (rowsPlain && ::rename(rowsWriting, rowsPath) != 0) ::unlink(rowsWriting);
    say("velmora: the program was ended: ");
    say(rowsWhat);
    say(rowsShown);
    say(ok ? " ends on its last whole row, after " : " ends on its last row written to the disk, before ");
    sayNumber(ok ? rows : st.rows);
    say(rows == 1 && ok ? " row\n" : " rows\n");
}

void finishNow() {
    const int fd = rescueFd.exchange(-1);
    if (fd < 0) return;
    if (scratchPath[0]) ::unlink(scratchPath);
    // Only a plain file is cut back or removed; a pipe or a device stays.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int frames = committedFrames.load();
    if (frames > 0) {
        const off_t end = committedBytes.load();
        const char trailer = ';';
        const bool ok = ::ftruncate(fd, end) == 0 && ::pwrite(fd, &trailer, 1, end) == 1 &&
                        (!finalPath[0] || ::rename(rescuePath, finalPath) == 0);
        say("velmora: the program was ended: ");
        if (ok) {
            say("the recording ");
            say(shownPath);
            say(" was closed after ");
            sayNumber(frames);
            say(frames == 1 ? " frame\n" : " frames\n");
            return;
        }
        ::unlink(rescuePath);
        say("the recording ");
        say(shownPath);
        say(" could not be closed and was removed\n");
        return;
    }
    ::unlink(rescuePath);
    say("velmora: the program was ended before the first frame of ");
    say(shownPath);
    say(" was recorded; the file was removed\n");
}

void onEndingSignal(int sig) {
    const int e = errno;
    // Another ending signal (Ctrl-C twice, or one passed on by a parent)
    // waits until the file is closed: the host's restore has put the
    // default actions back, which would end the process mid-trailer.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int s : endingSignals) sigaddset(&ending, s);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    if (rescueFd.load() >= 0 || rowsFd.load() >= 0)
        if (void (*restore)() = hostRestore.load()) restore();
    finishNow();
    finishRowsNow();
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    // Then what would have happened without us: the handler that was there
    // before (the terminal's), or the default action.
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        if (endingSignals[i] == sig && installed[i]) ::sigaction(sig, &previous[i], nullptr);
    ::raise(sig);
    errno = e;
}

// The ending signals wait while the rescue's state is changed by more than
// one store.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int sig : endingSignals) sigaddset(&ending, sig);
        ::sigprocmask(SIG_BLOCK, &ending, &before_);
    }
    ~EndingSignalsHeld() {
        const int e = errno;
        ::sigprocmask(SIG_SETMASK, &before_, nullptr);
        errno = e;
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Installed once, at the first recording, and kept: removing them later
// would also remove whatever was installed over them since.
void installHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        struct sigaction now{};
        installed[i] = false;
        if (::sigaction(endingSignals[i], nullptr, &now) != 0) continue;
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;  // ignored stays ignored
        struct sigaction ours{};
        ours.sa_handler = onEndingSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_NODEFER;
        if (::sigaction(endingSignals[i], &ours, &previous[i]) == 0) installed[i] = true;
    }
}

}  // namespace

void armRecordingRescue(int fd, const char* path, const char* whole) {
    copyPath(rescuePath, path);
    copyPath(finalPath, whole ? whole : "");
    copyPath(shownPath, oneLine(whole ? whole : path));
    scratchPath[0] = 0;
    committedBytes = 0;
    committedFrames = 0;
    installHandlers();
    rescueFd = fd;
}

void commitRecording(off_t offset, int frames) {
    committedBytes = offset;
    committedFrames = frames;
}

void disarmRecordingRescue() { rescueFd = -1; }

void armRowsRescue(int fd, bool plain, const char* writing, const char* path, const char* what, const char* buffer) {
    const SignalsHeld held;
    copyPath(rowsWriting, writing);
    copyPath(rowsPath, path);
    copyPath(rowsShown, oneLine(path));
    std::strncpy(rowsWhat, what, sizeof rowsWhat - 1);
    rowsPlain = plain;
    rowsBuffer = buffer;
    rowsStates[0] = rowsStates[1] = RowsState{0, 0, 0};
    installHandlers();
    rowsFd = fd;
}

void commitRows(off_t bytes, std::size_t buffered, unsigned long long rows) {
    // The state the handler does not read is written, then made the one it reads.
    const int next = 1 - rowsCurrent.load();
    rowsStates[next] = RowsState{bytes, buffered, rows};
    rowsCurrent = next;
}

void disarmRowsRescue() { rowsFd = -1; }

void setHostRestore(void (*restore)()) { hostRestore = restore; }

void setRecordingScratch(const char* scratch) {
    const EndingSignalsHeld held;
    std::strncpy(scratchPath, scratch ? scratch : "", sizeof scratchPath - 1);
    scratchPath[sizeof scratchPath - 1] = 0;
}

bool replaceRecording(int fd, off_t offset, int frames) {
    const EndingSignalsHeld held;
    if (!scratchPath[0] || ::rename(scratchPath, rescuePath) != 0) return false;
    scratchPath[0] = 0;
    committedBytes = offset;
    committedFrames = frames;
    rescueFd = fd;
    return true;
}

}  // namespace velmora
