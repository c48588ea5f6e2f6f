/*
 * Leaves a GIF recording either properly closed or removed when a signal ends the program. Arming
 * stores the descriptor and names in fixed arrays and atomics, commits move the mark up to which
 * the file is whole, and closeRecordingNow cuts the file at that mark and adds the GIF trailer.
 * The descriptor is the switch: while it is -1 nothing is closed or removed, so arming sets it
 * last and closing takes it first.
 */
#include "velmora/outputs/recording_rescue.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>  // rename
#include <cstring>
#include <iterator>
#include <string>

#include "velmora/outputs/signals_held.hpp"
#include "velmora/outputs/write_all.hpp"
#include "velmora/pc/terminal_text.hpp"

namespace velmora {

namespace {

std::atomic<int> rescueFd{-1};
std::atomic<off_t> committedBytes{0};
std::atomic<int> committedFrames{0};
char rescuePath[4096];
char finalPath[4096];  // where the whole file goes (renamed from rescuePath), or ""
char shownPath[4096];  // the recording's name as a message shows it, on one line
char scratchPath[4096];

void copyPath(char (&to)[4096], const std::string& from) {
    std::strncpy(to, from.c_str(), sizeof to - 1);
    to[sizeof to - 1] = 0;
}
void say(const char* s) { writeAll(2, s); }

void sayNumber(int n) {
    char digits[16];
    int i = sizeof digits - 1;
    digits[i] = 0;
    // Digits go in from the right end, and the do-while still gives "0" for zero; 120 is stored as
    // '0', then '2', then '1'.
    do digits[--i] = char('0' + n % 10), n /= 10;
    while (n > 0 && i > 0);
    say(digits + i);
}

}  // namespace

void closeRecordingNow() {
    const int fd = rescueFd.exchange(-1);
    // The exchange above took the descriptor, so a second call finds -1 and stops here.
    if (fd < 0) return;
    if (scratchPath[0]) ::unlink(scratchPath);
    // Only a plain file is cut back or removed; a pipe or a device stays.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int frames = committedFrames.load();
    if (frames > 0) {
        const off_t end = committedBytes.load();
        const char trailer = ';';
        // With 5000 bytes committed, the file is cut to 5000 and the trailer becomes its last
        // byte, at offset 5000. The rename comes last, so the final name gets a file that is
        // already closed.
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
    say(" was recorded; nothing was written\n");
}

void armRecordingRescue(int fd, const char* path, const char* whole) {
    const SignalsHeld held;
    copyPath(rescuePath, path);
    copyPath(finalPath, whole ? whole : "");
    copyPath(shownPath, oneLine(whole ? whole : path));
    scratchPath[0] = 0;
    committedBytes = 0;
    committedFrames = 0;
    rescueFd = fd;
}

void commitRecording(off_t offset, int frames) {
    committedBytes = offset;
    committedFrames = frames;
}

void disarmRecordingRescue() { rescueFd = -1; }

void setRecordingScratch(const char* scratch) {
    const SignalsHeld held;
    std::strncpy(scratchPath, scratch ? scratch : "", sizeof scratchPath - 1);
    scratchPath[sizeof scratchPath - 1] = 0;
}

// Puts the scratch file in the recording's place and moves the rescue to its descriptor. With no
// scratch file, or when the rename fails, the earlier state stands.
bool replaceRecording(int fd, off_t offset, int frames) {
    const SignalsHeld held;
    if (!scratchPath[0] || ::rename(scratchPath, rescuePath) != 0) return false;
    scratchPath[0] = 0;
    committedBytes = offset;
    committedFrames = frames;
    rescueFd = fd;
    return true;
}

}  // namespace velmora
